// The installer in the terminals people have: their own key strings, an unknown terminal
// type, windows too small, and the terminal given back on every way out. Each run has a
// pseudo-terminal of its own (see pty_driver.h).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "core/bytes.h"
#include "core/config.h"
#include "demo.h"
#include "harness.h"
#include "pty_driver.h"
#include "tmux_driver.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

// A step of a key script: a terminfo key capability (or, without one, literal bytes) and
// the key the installer should take it for.
struct Step {
  const char* capability;  // null: `bytes` as they stand
  std::string bytes;
  KEYCODE code;
};

Step cap(const char* capability, KEYCODE code) { return {capability, {}, code}; }
Step typed(char c) { return {nullptr, std::string(1, c), KEYCODE(uint8_t(c))}; }
const Step ENTER{nullptr, "\r", key::Enter};

// What the description says the key sends, empty where it names no such key.
std::string keyString(const std::string& term, const char* capability) {
  return runCommand("tput -T " + shellQuote(term) + " " + capability + " 2>/dev/null");
}

// Groups of keys, each from the page menu back to it: every page, the colour editor and the
// line editor, each key that they act on at least once, each leaving a trace in the files
// where a key is taken wrongly. A terminal that lacks a key of a group skips the group.
const std::vector<std::vector<Step>>& script() {
  const Step f1 = cap("kf1", key::F1), f2 = cap("kf2", key::F2), f3 = cap("kf3", key::F3),
             f4 = cap("kf4", key::F4), f5 = cap("kf5", key::F5), f9 = cap("kf9", key::F9),
             f10 = cap("kf10", key::F10), up = cap("kcuu1", key::Up),
             down = cap("kcud1", key::Down), left = cap("kcub1", key::Left),
             right = cap("kcuf1", key::Right), home = cap("khome", key::Home),
             end = cap("kend", key::End), insert = cap("kich1", key::Insert),
             del = cap("kdch1", key::Delete);
  static const std::vector<std::vector<Step>> groups = {
      {f2, f10},       // the format page
      {f3, down, f9},  // the driver pages, left
      {f4, f9},
      {f5, f9},
      {f1, f1, f2, f3, f4, f5, f9, f1, f1, f10, f10},  // colours: stepped, dropped, kept
      {f1, down, down, ENTER, f10},                    // display type steps on
      {f1, end, up, up, ENTER, f10},                   // maximum view resolution
      {f1, down, down, down, down, ENTER, left, left, typed('2'), ENTER, f10},  // 64 to 24
      {f1, down, down, down, down, ENTER, left, del, home, insert, typed('1'), right, typed('0'),
       ENTER, f10},  // 24 to 120
      {f10}};        // saved
  return groups;
}

struct Files {
  Bytes exe, res;
  bool operator==(const Files&) const = default;
};

Files filesIn(const std::filesystem::path& dir) {
  return {fixtures::readFile(dir / "TOV.EXE"), fixtures::readFile(dir / "TOV.RES")};
}

bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool killedBy(const std::optional<int>& status, int sig) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}

// The terminal types that people use, as this machine's terminal database describes them.
class TerminalType : public testing::TestWithParam<const char*> {};

TEST_P(TerminalType, ItsOwnKeyStringsDoWhatTheKeysDo) {
  const std::string term = GetParam();
  ASSERT_FALSE(keyString(term, "cup").empty()) << term << " is not installed (ncurses-term)";
  ASSERT_FALSE(keyString(term, "kf10").empty()) << term << " names no F10";
  std::string bytes;
  HeadlessBackend keys;
  for (const std::vector<Step>& group : script()) {
    std::vector<std::string> sent;
    sent.reserve(group.size());
    for (const Step& step : group)
      sent.push_back(step.capability ? keyString(term, step.capability) : step.bytes);
    if (std::find(sent.begin(), sent.end(), std::string()) != sent.end()) continue;
    for (std::size_t i = 0; i < group.size(); ++i) {
      bytes += sent[i];
      keys.push(group[i].code);
    }
  }

  TempDir expected, actual;
  fixtures::writeDemo(expected.path());
  fixtures::writeDemo(actual.path());
  Files before = filesIn(actual.path());
  RunResult headless = runInstaller(expected.path(), keys);
  ASSERT_EQ(headless.status, 0);
  ASSERT_NE(filesIn(expected.path()), before) << "the script changes nothing";

  Pty pty(actual.path(), term);
  ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
  pty.send(bytes);
  std::optional<int> status = pty.waitForExit();
  EXPECT_TRUE(exitedWith(status, 0)) << pty.output();
  EXPECT_TRUE(filesIn(actual.path()) == filesIn(expected.path())) << term;
  EXPECT_TRUE(sameModes(pty.modesNow(), pty.modesBefore()));
  EXPECT_EQ(pty.output().find("$<"), std::string::npos) << "a padding marker went out";
}

INSTANTIATE_TEST_SUITE_P(Installed, TerminalType,
                         testing::Values("xterm", "xterm-256color", "xterm-mono", "screen",
                                         "screen-256color", "tmux-256color", "linux", "putty",
                                         "konsole", "rxvt-unicode", "st-256color", "alacritty",
                                         "kitty", "mintty", "vte-256color", "Eterm", "mlterm",
                                         "vt100", "vt220"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A terminal type the database lacks still runs, on a built-in description that the run
// names afterwards; one that cannot place the cursor is refused in one line.
struct UnknownCase {
  const char* name;
  std::string term;
  int status;
  std::string said;
};

class UnknownTerminal : public testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownTerminal, RunsOnABuiltInDescriptionOrIsRefused) {
  const UnknownCase& c = GetParam();
  Installation inst;
  Bytes before = inst.exeBytes();
  Pty pty(inst.dir.path(), c.term);
  if (c.status == 0) {
    ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
    pty.send("\x1bOP\x1bOB\x1bOB\r\x1b[21~\x1b[21~");  // display type VGA to HERCULES, save
  }
  std::optional<int> status = pty.waitForExit();
  EXPECT_TRUE(exitedWith(status, c.status)) << pty.output();
  EXPECT_NE(pty.output().find(c.said), std::string::npos) << pty.output();
  if (c.status == 0) {
    EXPECT_EQ(inst.savedBlock()[cfg::DISPLAYTYPE], 7);
  } else {
    EXPECT_EQ(inst.exeBytes(), before);
  }
  EXPECT_TRUE(sameModes(pty.modesNow(), pty.modesBefore()));
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnknownTerminal,
    testing::Values(
        UnknownCase{"missing", "tovtest-no-such-terminal", 0,
                    "\"tovtest-no-such-terminal\" is not in this system's terminal database; "
                    "the built-in ansi description was used\r\n"},
        UnknownCase{"missing_xterm_like", "xterm-tovtest", 0,
                    "the built-in xterm-256color description was used\r\n"},
        UnknownCase{"not_set", "", 0, "TERM is not set; the built-in ansi description was used"},
        UnknownCase{"dumb", "dumb", 1, "\"dumb\" cannot place the cursor"}),
    [](const auto& info) { return std::string(info.param.name); });

// A window smaller than 80 x 20 says so in the space it has, and each of these keys leaves
// at once without writing anything.
struct LeaveCase {
  const char* name;
  std::string key;
  bool interrupted;
};

class SmallWindow : public testing::TestWithParam<LeaveCase> {};

TEST_P(SmallWindow, SaysHowToLeaveAndTheKeyLeaves) {
  Installation inst;
  Bytes before = inst.exeBytes();
  Pty pty(inst.dir.path(), "xterm-256color", 20, 60);
  ASSERT_TRUE(pty.waitForOutput("or press q, Esc or F9 to leave")) << pty.output();
  EXPECT_NE(pty.output().find("needs a window of at least 80 x 20; this one"), std::string::npos);
  pty.send(GetParam().key);
  std::optional<int> status = pty.waitForExit();
  if (GetParam().interrupted) {
    EXPECT_TRUE(killedBy(status, SIGINT)) << pty.output();
  } else {
    EXPECT_TRUE(exitedWith(status, 0)) << pty.output();
    EXPECT_NE(pty.output().find("Aborted"), std::string::npos);
  }
  EXPECT_EQ(inst.exeBytes(), before);
  EXPECT_TRUE(sameModes(pty.modesNow(), pty.modesBefore()));
}

INSTANTIATE_TEST_SUITE_P(Keys, SmallWindow,
                         testing::Values(LeaveCase{"f9", "\x1b[20~", false},
                                         LeaveCase{"esc", "\x1b", false},
                                         LeaveCase{"ctrl_c", "\x03", true},
                                         LeaveCase{"q", "q", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways out of a run and what each leaves behind: the terminal's modes as they were, the
// default cursor shape (never the block), and on a terminal without an alternate screen the
// page cleared with the cursor on the bottom row, bytes prepared for a signal included.
struct ExitCase {
  const char* name;
  std::string term;
  std::string first;     // keys sent once the installer reads keys
  std::string ready;     // what the terminal shows once they are taken
  std::string keys;      // then these
  int sig;               // sent after the keys, 0 for none
  int status;            // the exit status, or -signal
  std::string message;   // the closing message, if any
  std::string restored;  // the bytes the run ends with, before any closing message
};

class WayOut : public testing::TestWithParam<ExitCase> {};

TEST_P(WayOut, GivesTheTerminalBack) {
  const ExitCase& c = GetParam();
  Installation inst;
  Bytes before = inst.exeBytes();
  Pty pty(inst.dir.path(), c.term);
  ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
  pty.send(c.first);
  ASSERT_TRUE(pty.waitForOutput(c.ready)) << pty.output();
  pty.send(c.keys);
  if (c.sig != 0) pty.signal(c.sig);
  std::optional<int> status = pty.waitForExit();
  if (c.status >= 0)
    EXPECT_TRUE(exitedWith(status, c.status)) << pty.output();
  else
    EXPECT_TRUE(killedBy(status, -c.status)) << pty.output();
  EXPECT_EQ(inst.exeBytes(), before) << "nothing was changed, whatever was saved";
  EXPECT_NE(pty.output().find(c.message), std::string::npos);
  EXPECT_TRUE(sameModes(pty.modesNow(), pty.modesBefore()));
  const std::string& out = pty.output();
  std::size_t restored = out.rfind(c.restored);
  ASSERT_NE(restored, std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[", restored + c.restored.size()), std::string::npos)
      << "nothing is drawn after the terminal is given back";
  EXPECT_EQ(out.find("$<"), std::string::npos);
}

// Opens the line editor on the memory overhead field: the terminal's cursor shows, as a bar.
const std::string EDITING = "\x1bOP\x1b[B\x1b[B\x1b[B\x1b[B\r";
const std::string BAR = "\x1b[6 q";
const std::string MENU = "SAVE CONFIGURATION";

const std::string XTERMBACK =
    "\x1b(B\x1b[m\x1b]112\a\x1b[0 q\x1b[?12l\x1b[?25h\x1b[?2004l\x1b[?1006l\x1b[?1000l"
    "\x1b[H\x1b[2J\x1b[25;1H\x1b[?1049l\x1b[23;0;0t";
// GNU screen's entry names an alternate screen that screen, by default, does not keep: the
// page is cleared before it is left.
const std::string SCREENBACK =
    "\x1b[m\x0f\x1b[34h\x1b[?25h\x1b[?1006l\x1b[?1000l\x1b[H\x1b[J\x1b[25;1H\x1b[?1049l";
// vt100: no alternate screen, no cursor shapes; its clear carries padding ($<50>).
const std::string VT100BACK = "\x1b[m\x0f\x1b[H\x1b[J\x1b[25;1H";

INSTANTIATE_TEST_SUITE_P(
    Exits, WayOut,
    testing::Values(
        ExitCase{"save", "xterm-256color", EDITING, BAR, "\r\x1b[21~\x1b[21~", 0, 0,
                 "TOV.EXE updated.", XTERMBACK},
        ExitCase{"abort", "xterm-256color", EDITING, BAR, "\r\x1b[21~\x1b[20~", 0, 0, "Aborted",
                 XTERMBACK},
        ExitCase{"esc_digit_saves", "xterm-256color", EDITING, BAR,
                 "\r\x1b"
                 "0\x1b"
                 "0",
                 0, 0, "TOV.EXE updated.", XTERMBACK},
        ExitCase{"ctrl_c", "xterm-256color", EDITING, BAR, "\x03", 0, -SIGINT, "", XTERMBACK},
        ExitCase{"sigterm", "xterm-256color", EDITING, BAR, "", SIGTERM, -SIGTERM, "", XTERMBACK},
        ExitCase{"sigpipe", "xterm-256color", EDITING, BAR, "", SIGPIPE, -SIGPIPE, "", XTERMBACK},
        // A crash: the terminal is given back, then the signal takes its default course.
        ExitCase{"crash", "xterm-256color", EDITING, BAR, "", SIGSEGV, -SIGSEGV, "", XTERMBACK},
        ExitCase{"screen_save", "screen", "", MENU, "\x1b[21~", 0, 0, "TOV.EXE updated.",
                 SCREENBACK},
        ExitCase{"vt100_abort", "vt100", "", MENU, "\x1bOw", 0, 0, "Aborted", VT100BACK},
        ExitCase{"vt100_ctrl_c", "vt100", "", MENU, "\x03", 0, -SIGINT, "", VT100BACK},
        ExitCase{"vt100_sigterm", "vt100", "", MENU, "", SIGTERM, -SIGTERM, "", VT100BACK},
        ExitCase{"vt100_sighup", "vt100", "", MENU, "", SIGHUP, -SIGHUP, "", VT100BACK}),
    [](const auto& info) { return std::string(info.param.name); });

// The mouse in a terminal: reporting on while the installer runs, a click on a menu label
// opens its page; with TOVINSTL_MOUSE=0 or --no-mouse the terminal keeps the mouse, and the
// same report is no key. (The ways out above show reporting switched off again.)
TEST(Mouse, AClickOpensAPageUnlessTheMouseIsLeftToTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> env, args;
    bool reporting;
  };
  const Case cases[] = {{"on", {}, {}, true},
                        {"environment", {"TOVINSTL_MOUSE=0"}, {}, false},
                        {"option", {}, {"--no-mouse"}, false}};
  for (const Case& c : cases) {
    Installation inst;
    Pty pty(inst.dir.path(), "xterm-256color", 25, 80, c.env, c.args);
    ASSERT_TRUE(pty.waitForRawMode()) << c.name << pty.output();
    ASSERT_TRUE(pty.waitForOutput(MENU)) << c.name;
    pty.send("\x1b[<0;6;11M\x1b[<0;6;11m");  // " F2: "
    if (c.reporting) {
      EXPECT_TRUE(pty.waitForOutput("MacPaint header")) << c.name;
      pty.send("\x1b[21~");
    }
    pty.send("\x1b[20~");
    EXPECT_TRUE(exitedWith(pty.waitForExit(), 0)) << c.name;
    const std::string& out = pty.output();
    EXPECT_EQ(out.find("\x1b[?1000h\x1b[?1006h") != std::string::npos, c.reporting) << c.name;
    EXPECT_EQ(out.find("MacPaint header") != std::string::npos, c.reporting) << c.name;
  }
}

// Esc and a digit in one read (what Alt and the digit sends, or both typed within the
// escape delay) are, in the line editor, Esc, which clears the field, and the digit typed:
// the same as when they come apart. A function key would mean nothing there.
TEST(LineEditor, EscAndADigitInOneReadClearTheFieldAndTypeTheDigit) {
  Installation inst;
  Pty pty(inst.dir.path(), "xterm-256color");
  ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
  pty.send(EDITING);
  ASSERT_TRUE(pty.waitForOutput(BAR)) << pty.output();
  // 64 becomes 48; then the page is left and the block saved.
  pty.send(
      "\x1b"
      "48\r\x1b[21~\x1b[21~");
  EXPECT_TRUE(exitedWith(pty.waitForExit(), 0)) << pty.output();
  EXPECT_EQ(getLe16(&inst.savedBlock()[cfg::MEMORYOVERHEAD]), 48);
}

// Every SGR parameter the run sent.
std::vector<int> sgrParameters(const std::string& out) {
  std::vector<int> all;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string list = out.substr(at + 2, end - at - 2) + ";";
    for (std::size_t p = 0, q; (q = list.find(';', p)) != std::string::npos; p = q + 1)
      all.push_back(int(std::strtol(list.substr(p, q - p).c_str(), nullptr, 10)));
  }
  return all;
}

// The output without its control sequences: what the terminal shows as text.
std::string shownText(const std::string& out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    if (i + 1 < out.size() && out[i + 1] == '[')
      i = out.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
                            i + 2);
    else if (i + 1 < out.size() && out[i + 1] == ']')
      i = out.find('\a', i);
    else if (i + 1 < out.size() && out[i + 1] == 'P')
      i = out.find("\x1b\\", i + 2) + 1;
    else
      i += 1;  // ESC and one byte
    if (i == std::string::npos) break;
  }
  return text;
}

TEST(Looks, NoColorGivesTheMonochromeLook) {
  Installation inst;
  Pty pty(inst.dir.path(), "xterm-256color", 25, 80, {"NO_COLOR=1"});
  ASSERT_TRUE(pty.waitForOutput("Select an installation page")) << pty.output();
  pty.send("\x1b[20~");
  EXPECT_TRUE(exitedWith(pty.waitForExit(), 0));
  std::vector<int> used = sgrParameters(pty.output());
  for (int p : used) EXPECT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << p;
  EXPECT_NE(std::find(used.begin(), used.end(), 7), used.end()) << "the title bar is reverse";
}

// In a locale without the glyphs, lines come from the terminal's line drawing set and the
// rest from readable stand-ins, never a question mark.
TEST(Looks, OtherLocalesGetLineDrawingAndReadableStandIns) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Pty pty(dir.path(), "xterm-256color", 25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
  pty.send("\x1bOR");  // the display driver page: its status line holds arrows and a corner
  ASSERT_TRUE(pty.waitForOutput("| to move, <\x1b(0qj")) << pty.output();
  EXPECT_NE(pty.output().find("= Kestrel Prism 16"), std::string::npos) << "the mark";
  pty.send("\x1b[20~\x1b[20~");
  EXPECT_TRUE(exitedWith(pty.waitForExit(), 0));
  EXPECT_EQ(shownText(pty.output()).find('?'), std::string::npos);
}

// The line drawing set's characters are the ones the description's acsc names: for the ANSI
// entry, code page 437's own box bytes behind its SGR 11, never VT100's letters.
TEST(Looks, LineDrawingFollowsTheDescriptionsCharacters) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Pty pty(dir.path(), "ansi", 25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(pty.waitForRawMode()) << pty.output();
  pty.send("\x1b[13~");  // F3: the driver page's status line ends in a corner
  ASSERT_TRUE(pty.waitForOutput("\x1b[11m\xc4\xd9")) << pty.output();
  pty.send("\x1b[20~\x1b[20~");
  EXPECT_TRUE(exitedWith(pty.waitForExit(), 0));
  EXPECT_EQ(pty.output().find("\x1b[11mqj"), std::string::npos);
}

}  // namespace
}  // namespace tov::test
