// The installer in a real terminal: full screen, colours, keys, and the terminal given
// back on every way out.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"
#include "tmux_driver.h"

namespace tov::test {
namespace {

// Runs the installer between two snapshots of the terminal's modes, and records how it
// ended, so a test can tell that the terminal came back as it was. Each record is written
// aside and renamed into place: a file that exists is a file that is complete.
std::string wrapped() {
  return "stty -g > modes.before; echo $$ > pid.new && mv pid.new pid; " +
         shellQuote(installerPath()) +
         "; echo \"[exit $?]\"; stty -g > modes.new && mv modes.new modes.after";
}

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return s;
}

bool waitForFile(const std::filesystem::path& p) {
  return waitUntil([&] { return std::filesystem::exists(p); });
}

TEST(EndToEnd, MenuInColourThenSaveRestoresTheTerminal) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  Tmux t(inst.dir.path(), wrapped());
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();

  std::vector<std::string> rows = t.lines(true);
  ASSERT_GE(rows.size(), 25u);
  // Row 1: black on light grey from the first column to the last.
  EXPECT_EQ(rows[0].rfind("\x1b[30m\x1b[47m   TOV installer version 7.0", 0), 0u) << rows[0];
  EXPECT_EQ(rows[0].find("\x1b[", 10), std::string::npos) << "one colour across the row";
  std::vector<std::string> plain = t.lines();
  EXPECT_EQ(plain[9].substr(3, 31), " F1: RUN TIME DEFAULTS         ");
  EXPECT_EQ(plain[15].substr(3, 31), "F10: SAVE CONFIGURATION        ");
  EXPECT_FALSE(t.cursor().visible);

  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("TOV.EXE updated."), std::string::npos);
  ASSERT_TRUE(waitForFile(inst.dir / "modes.after"));
  EXPECT_EQ(readText(inst.dir / "modes.before"), readText(inst.dir / "modes.after"));
  EXPECT_EQ(inst.exeBytes(), before);
}

TEST(EndToEnd, AbortPrintsAbortedAndWritesNothing) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  Tmux t(inst.dir.path(), wrapped());
  ASSERT_TRUE(t.waitFor("Select an installation page"));
  t.send({"Escape", "x", "F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("Aborted"), std::string::npos);
  EXPECT_EQ(inst.exeBytes(), before);
}

TEST(EndToEnd, StartupFailureIsOneLineAndNoScreen) {
  TempDir dir;
  Tmux t(dir.path(), wrapped());
  ASSERT_TRUE(t.waitFor("[exit 1]")) << t.capture();
  std::vector<std::string> rows = t.lines();
  auto row = [&](std::size_t i) { return rows[i].substr(0, rows[i].find_last_not_of(' ') + 1); };
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(row(0), "Can't find TOV.EXE.");
  // Standard error then says why, and what to do, a line each.
  EXPECT_EQ(row(1), "tovinstl: TOV.EXE: no such file");
  EXPECT_EQ(row(2),
            "tovinstl: run where TOV.EXE is, or use -C DIR; 'tovtool demo DIR' makes a demo");
  EXPECT_EQ(row(3), "[exit 1]");
}

TEST(EndToEnd, TerminationSignalRestoresTheTerminal) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  Tmux t(inst.dir.path(), wrapped());
  ASSERT_TRUE(t.waitFor("Select an installation page"));
  ASSERT_TRUE(waitForFile(inst.dir / "pid"));
  // The shell wrote its own pid; the installer is its only child.
  std::string shell = readText(inst.dir / "pid");
  std::string child = runCommand("pgrep -P " + shell.substr(0, shell.find('\n')));
  ASSERT_FALSE(child.empty());
  runCommand("kill -TERM " + child.substr(0, child.find('\n')));
  ASSERT_TRUE(t.waitFor("[exit 143]")) << t.capture();
  ASSERT_TRUE(waitForFile(inst.dir / "modes.after"));
  EXPECT_EQ(readText(inst.dir / "modes.before"), readText(inst.dir / "modes.after"));
  EXPECT_EQ(inst.exeBytes(), before);
}

TEST(EndToEnd, SmallTerminalIsToldThenTheMenuComesWhenLargeEnough) {
  Installation inst;
  Tmux t(inst.dir.path(), wrapped(), 60, 20);
  ASSERT_TRUE(t.waitFor("80 x 20")) << t.capture();
  t.send({"F10"});  // goes nowhere while the screen cannot be shown
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F9"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("Aborted"), std::string::npos);
}

}  // namespace
}  // namespace tov::test
