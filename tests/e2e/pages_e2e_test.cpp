// The settings pages in a real terminal: a change saved into TOV.EXE, the colour editor's
// box and colours, and the line editor's cursor shapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "tmux_driver.h"

namespace tov::test {
namespace {

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitForInFile(const std::filesystem::path& p, const std::string& text) {
  return waitUntil([&] { return fileText(p).find(text) != std::string::npos; });
}

std::string repeated(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// The foreground and background SGR codes (as tmux reports them) in force where `text`
// starts in a row captured with colours; empty if the text is not there. The blanks before
// a text may keep an older foreground, which no one can see.
std::string colourAt(const std::string& row, const std::string& text,
                     const std::string& after = {}) {
  std::size_t from = after.empty() ? 0 : row.find(after);
  if (from == std::string::npos) return {};
  std::size_t at = row.find(text, from + after.size());
  if (at == std::string::npos) return {};
  std::string fg = "39", bg = "49";
  for (std::size_t i = row.find("\x1b["); i < at; i = row.find("\x1b[", i + 1)) {
    std::size_t end = row.find('m', i);
    std::string list = row.substr(i + 2, end - i - 2) + ";";
    for (std::size_t p = 0, q; (q = list.find(';', p)) != std::string::npos; p = q + 1) {
      int code = int(std::strtol(list.substr(p, q - p).c_str(), nullptr, 10));
      if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) fg = std::to_string(code);
      if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) bg = std::to_string(code);
    }
  }
  return fg + ";" + bg;
}

const std::string BLACKONGREY = "\x1b[30m\x1b[47m";
const std::string GREYONBLACK = "\x1b[37m\x1b[40m";

TEST(PagesEndToEnd, DisplayTypeChangeReachesExactlyItsByteInTovExe) {
  Installation inst;
  fixtures::Bytes expected = inst.exeBytes();
  expected[std::size_t(BLOCKOFFSET) + 18] = 7;  // VGA (2) steps on to HERCULES (7)
  Tmux t(inst.dir.path(), installerThenExit());
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();

  t.send({"F1"});
  ASSERT_TRUE(t.waitFor("RUN TIME DEFAULTS")) << t.capture();
  t.send({"Down", "Down"});
  ASSERT_TRUE(t.waitFor("Display type: VGA")) << t.capture();
  t.send({"Enter"});
  ASSERT_TRUE(t.waitFor("Display type: HERCULES")) << t.capture();
  std::vector<std::string> rows = t.lines(true);
  ASSERT_GE(rows.size(), 25u);
  EXPECT_NE(rows[3].find(BLACKONGREY + "              Display type:" + GREYONBLACK + " HERCULES"),
            std::string::npos)
      << rows[3];

  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("TOV.EXE updated."), std::string::npos);
  EXPECT_EQ(inst.exeBytes(), expected);
}

TEST(PagesEndToEnd, ColourEditorDrawsItsBoxAndSamplesThenGivesThePageBack) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  Tmux t(inst.dir.path(), installerThenExit());
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F1"});
  // The page is whole once its last field and its status line are there.
  ASSERT_TRUE(t.waitFor("Drive map:")) << t.capture();
  ASSERT_TRUE(waitUntil([&] { return trimmed(t.lines().back()) != ""; })) << t.capture();
  std::vector<std::string> page = t.lines();

  t.send({"F1"});
  // Columns 1 to 14 are the page's own (plain ASCII), so the box starts at byte 14.
  const std::string boxBottom = "└" + repeated("─", 49) + "┘" + std::string(15, ' ');
  ASSERT_TRUE(waitUntil([&] {
    std::vector<std::string> now = t.lines();
    return now.size() >= 25 && now[19].size() > 14 && now[19].substr(14) == boxBottom &&
           now[18].find("F10 to use these colours") != std::string::npos;
  })) << t.capture();
  std::vector<std::string> rows = t.lines();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[4].substr(14), "┌" + repeated("─", 49) + "┐" + std::string(15, ' '));
  EXPECT_EQ(rows[19].substr(14), boxBottom);
  for (int row = 5; row <= 18; ++row) {
    EXPECT_EQ(rows[std::size_t(row)].substr(14, 3), "│") << row;
    EXPECT_EQ(rows[std::size_t(row)].substr(14 + 3 + 49, 3), "│") << row;
  }
  // The samples in the colour preset: yellow, white, cyan on blue; blue on grey.
  std::vector<std::string> coloured = t.lines(true);
  EXPECT_NE(coloured[5].find("\x1b[93m\x1b[44m  Normal text - menu items and file names    " +
                             GREYONBLACK),
            std::string::npos)
      << coloured[5];
  EXPECT_NE(coloured[6].find("\x1b[97m\x1b[44m  Bright text - borders"), std::string::npos);
  EXPECT_EQ(colourAt(coloured[7], "Inverse text - boxes and selectors"), "34;47") << coloured[7];
  EXPECT_NE(coloured[8].find("\x1b[96m\x1b[44m     Dim text - messages"), std::string::npos);

  t.send({"F5"});  // blue background to green; inverse text blue to green
  waitUntil([&] {
    std::vector<std::string> now = t.lines(true);
    return now.size() > 7 && now[5].find("\x1b[42m") != std::string::npos &&
           now[7].find("\x1b[32m\x1b[47m") != std::string::npos;
  });
  coloured = t.lines(true);
  EXPECT_NE(coloured[5].find("\x1b[93m\x1b[42m  Normal text"), std::string::npos) << coloured[5];
  EXPECT_EQ(colourAt(coloured[7], "Inverse text"), "32;47") << coloured[7];

  t.send({"F9"});
  waitUntil([&] { return t.lines() == page; });
  EXPECT_EQ(t.lines(), page);

  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_EQ(inst.exeBytes(), before);
}

// The line editor's cursor is the terminal's own: a steady bar for overwrite, a steady block
// for insert (Insert), on the cell the editor names; the cells keep the page's look.
TEST(PagesEndToEnd, LineEditorShowsTheSmallCursorAndInsertTheBigOne) {
  Installation inst;
  std::filesystem::path log = inst.dir / "typescript";
  Tmux t(inst.dir.path(), "script -q -f -e -c " + shellQuote(installerPath()) + " " +
                              shellQuote(log.string()) + "; echo \"[exit $?]\"");
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F1"});
  ASSERT_TRUE(t.waitFor("RUN TIME DEFAULTS")) << t.capture();
  EXPECT_FALSE(t.cursor().visible);

  t.send({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Memory overhead (Kbytes): 64_")) << t.capture();
  waitUntil([&] { return t.cursor().visible; });
  Tmux::Cursor c = t.cursor();
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.x, 33);  // column 34: behind "64" at column 32
  EXPECT_EQ(c.y, 5);
  ASSERT_TRUE(waitForInFile(log, "\x1b[6 q")) << "small cursor asked for";
  const std::string field = "Memory overhead (Kbytes): 6";
  EXPECT_EQ(colourAt(t.capture(true), "_", field), "37;40") << "the cell keeps the page's look";

  t.send({"Insert"});
  ASSERT_TRUE(waitForInFile(log, "\x1b[2 q")) << "big cursor asked for";
  EXPECT_TRUE(t.cursor().visible) << "the terminal's own cursor, as a block";
  EXPECT_EQ(colourAt(t.capture(true), "_", field), "37;40");

  t.send({"Left"});
  waitUntil([&] { return t.cursor().x == 32; });
  EXPECT_EQ(t.cursor().x, 32) << "the cursor moved onto the 4";
  EXPECT_EQ(colourAt(t.capture(true), "4", field), "37;40");
  t.send({"Right"});

  t.send({"Escape", "1", "2", "8", "Enter"});
  ASSERT_TRUE(t.waitFor("Memory overhead (Kbytes): 128")) << t.capture();
  waitUntil([&] { return !t.cursor().visible; });
  EXPECT_FALSE(t.cursor().visible);
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_EQ(trimmed(t.lines().front()), "Aborted");
}

}  // namespace
}  // namespace tov::test
