// The 80 x 25 screen in windows of other sizes, and Ctrl+Z, in a real terminal (tmux).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/bytes.h"
#include "core/config.h"
#include "demo.h"
#include "harness.h"
#include "tmux_driver.h"

namespace tov::test {
namespace {

using fixtures::Resource;

bool waitForTitle(const Tmux& t, const std::string& text) {
  return waitUntil([&] { return t.title().find(text) != std::string::npos; });
}

// 80 x 24 (a tmux pane in an 80 x 25 window): rows 2 to 25 fill the window, row 1's title
// and page name go to the window's title, and a driver install and a save work as ever.
TEST(Views, EightyByTwentyFourShowsAllButTheTitleRowAndWorks) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Tmux t(dir.path(), installerThenExit(), 80, 24);
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  std::vector<std::string> rows = t.lines();
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(trimmed(rows[14]), "   F10: SAVE CONFIGURATION") << "row 16 on the window's 15th";
  EXPECT_EQ(trimmed(rows[23]), "   Select an installation page");
  EXPECT_TRUE(waitForTitle(t, "TOV installer version 7.0")) << t.title();

  t.send({"F3"});
  ASSERT_TRUE(t.waitFor("to use this selection")) << t.capture();
  t.send({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("\u2261 Kestrel Onyx Pro")) << t.capture();
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F1"});
  ASSERT_TRUE(t.waitFor("Printer port: LPT1")) << t.capture();
  EXPECT_TRUE(waitForTitle(t, "TOV installer version 7.0 - RUN TIME DEFAULTS")) << t.title();
  t.send({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Printer port: LPT2")) << t.capture();
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  EXPECT_EQ(t.title(), "TOV installer version 7.0");
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();

  std::vector<Resource> catalog =
      fixtures::parseResourceFile(fixtures::readFile(dir / "TOVDRV.RES"));
  std::vector<Resource> installed =
      fixtures::parseResourceFile(fixtures::readFile(dir / "TOV.RES"));
  auto chosen = std::find_if(catalog.begin(), catalog.end(), [](const Resource& r) {
    return r.type == "GRAF" && r.number == 100 + 42;
  });
  ASSERT_NE(chosen, catalog.end());
  EXPECT_EQ(installed.back(), (Resource{"GRAF", 255, chosen->data}));
  fixtures::Bytes exe = fixtures::readFile(dir / "TOV.EXE");
  EXPECT_EQ(getLe16(&exe[std::size_t(BLOCKOFFSET) + cfg::DISPLAYTYPE]), 255);
  EXPECT_EQ(exe[std::size_t(BLOCKOFFSET) + cfg::PRINTERPORT], 1);
}

// Every height from 20 to 24 rows works fully: the view holds the status line on the bottom
// row and the row with the focus, wherever it is (the last field, the end of a long driver
// list, the colour box, the line editor), and a resize with the line editor open keeps the
// edit in whatever view comes.
class ShortWindow : public testing::TestWithParam<int> {};

bool shows(const Tmux& t, const std::string& text) {
  return waitUntil([&] { return t.capture().find(text) != std::string::npos; });
}

TEST_P(ShortWindow, TheFocusAndTheStatusLineStayInView) {
  const int height = GetParam();
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Tmux t(dir.path(), installerThenExit(), 80, height);
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  auto statusLast = [&](const std::string& text) {
    std::vector<std::string> rows = t.lines();
    return rows.size() == std::size_t(height) && rows.back().find(text) != std::string::npos;
  };
  EXPECT_TRUE(statusLast("Select an installation page")) << t.capture();

  t.send({"F1", "End"});  // the last field
  ASSERT_TRUE(shows(t, "Drive map: CDE")) << t.capture();
  EXPECT_TRUE(statusLast("F10 ends")) << t.capture();

  t.send({"Home", "F1"});  // the colour box, whole
  ASSERT_TRUE(shows(t, "\u2514")) << t.capture();
  EXPECT_NE(t.capture().find("\u250c"), std::string::npos) << t.capture();
  t.send({"F9"});

  // The line editor on the memory overhead field; the window changes height while it is open.
  t.send({"Down", "Down", "Down", "Down", "Enter", "Escape", "9", "6"});
  ASSERT_TRUE(shows(t, "Memory overhead (Kbytes): 96_")) << t.capture();
  int other = height == 20 ? 24 : height - 1;
  t.resize(80, other);
  ASSERT_TRUE(waitUntil([&] { return t.lines().size() == std::size_t(other); })) << t.capture();
  ASSERT_TRUE(shows(t, "Memory overhead (Kbytes): 96_")) << t.capture();
  EXPECT_TRUE(t.cursor().visible);
  t.send({"Enter", "F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();

  // From the installed driver (Kestrel Prism 16, entry 42 of 47 with "None"), round to the
  // bottom of the list's first column (Elmira Onyx Pro, screen row 22), then to its end.
  auto downs = [&](int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += "\x1b[B";
    t.sendLiteral(keys);
  };
  t.resize(80, height);
  t.send({"F3"});
  ASSERT_TRUE(t.waitFor("to use this selection")) << t.capture();
  downs(24);
  ASSERT_TRUE(shows(t, "Elmira Onyx Pro")) << t.capture();
  downs(27);
  ASSERT_TRUE(shows(t, "Lumora Prism 16")) << t.capture();
  t.send({"F9", "F10"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  fixtures::Bytes exe = fixtures::readFile(dir / "TOV.EXE");
  EXPECT_EQ(getLe16(&exe[std::size_t(BLOCKOFFSET) + cfg::MEMORYOVERHEAD]), 96);
}

INSTANTIATE_TEST_SUITE_P(Heights, ShortWindow, testing::Values(20, 21, 22, 23, 24));

TEST(Views, LargerWindowCentresTheScreen) {
  Installation inst;
  Tmux t(inst.dir.path(), installerThenExit(), 100, 31);
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  std::vector<std::string> rows = t.lines();
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(trimmed(rows[3]), std::string(10, ' ') + "   TOV installer version 7.0");
  EXPECT_EQ(trimmed(rows[27]), std::string(10, ' ') + "   Select an installation page");
  for (int row : {0, 1, 2, 28, 29, 30}) EXPECT_EQ(trimmed(rows[std::size_t(row)]), "") << row;
  t.send({"F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
}

// Ctrl+Z stops the installer only where a shell with job control can start it again.
TEST(Suspend, CtrlZIsIgnoredWithoutJobControl) {
  Installation inst;
  Tmux t(inst.dir.path(), installerThenExit());  // a plain sh -c: nobody could resume it
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"C-z", "F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("Aborted"), std::string::npos);
}

TEST(Suspend, CtrlZStopsUnderAJobControlShellAndFgBringsItBack) {
  Installation inst;
  Tmux t(inst.dir.path(), "PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(t.waitFor("$ ")) << t.capture();
  t.sendLiteral(shellQuote(installerPath()));
  t.send({"Enter"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"C-z"});
  ASSERT_TRUE(t.waitFor("Stopped")) << t.capture();
  EXPECT_EQ(t.capture().find("Select an installation page"), std::string::npos);
  t.sendLiteral("fg");
  t.send({"Enter"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F9"});
  ASSERT_TRUE(t.waitFor("Aborted")) << t.capture();
}

}  // namespace
}  // namespace tov::test
