// Nothing a data file or a command line holds reaches the terminal as a control: driver
// names, texts, paths and mistyped words with ESC, OSC, CSI, BEL, CR, LF and tab in them
// come out as glyphs, stand-ins or escapes, in text and in JSON, in a UTF-8 locale and in
// C, and a line end inside a name never makes a line of its own.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "core/bytes.h"
#include "demo.h"
#include "harness.h"
#include "tool_support.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

const std::string OSC = "Evil\x1b]0;owned\x07Jet";
const std::string CSI = "Clear\x1b[2J\x1b[H";
// A line end inside a name would print a line that looks like the installed driver's.
const std::string LF = "LF\n* INJECTED";
const std::string CR = "CR\rINJECTED";
const std::string TAB = "Tab\tINJECTED";

// A line of the output that begins with what a file smuggled in after a line end.
std::string injectedLine(const std::string& s) {
  std::size_t at = 0;
  for (std::size_t end; (end = s.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = s.substr(at, end - at);
    if (line.rfind("* INJ", 0) == 0 || line.rfind("INJ", 0) == 0) return line;
  }
  return "";
}

// The first byte a terminal would act on: C0 but the line feed, DEL, and UTF-8's C1.
std::string firstControl(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto b = uint8_t(s[i]);
    bool c1 =
        b == 0xC2 && i + 1 < s.size() && uint8_t(s[i + 1]) >= 0x80 && uint8_t(s[i + 1]) < 0xA0;
    if ((b < 0x20 && b != '\n') || b == 0x7F || c1)
      return "byte " + std::to_string(i) + ": " + s.substr(i > 20 ? i - 20 : 0, 40);
  }
  return "";
}

bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void hostileInstallation(const std::filesystem::path& dir) {
  fixtures::writeDemo(dir);
  fixtures::writeFile(
      dir / "TOVPDR.RES",
      fixtures::makeResourceFile({{"PDRV", 10, fixtures::printerDriver(OSC)},
                                  {"PDRV", 11, fixtures::printerDriver(CSI)},
                                  {"PDRV", 12, fixtures::printerDriver("Bell\x07\x07")},
                                  {"PDRV", 13, fixtures::printerDriver(LF)},
                                  {"PDRV", 14, fixtures::printerDriver(CR)},
                                  {"PDRV", 15, fixtures::printerDriver(TAB)}}));
  fixtures::writeFile(dir / "TOV.RES",
                      fixtures::makeResourceFile({{"PDRV", 0, fixtures::printerDriver(CSI)}}));
  // A resource whose type holds a line end and whose data runs past the end of the file.
  fixtures::Bytes broken = fixtures::makeResourceFile({{"\nINJ", 1, Bytes(40, 1)}});
  broken.resize(broken.size() - 20);
  fixtures::writeFile(dir / "BROKEN.RES", broken);
  fixtures::writeFile(dir / "TOVINSTL.RES",
                      fixtures::makeResourceFile({{"TEXT", 2, {'A', 0x1b, '[', '2', 'J', 0}},
                                                  {"TEXT", 12, {0x1b, ']', '0', ';', 'x', 0x07}}}));
  CONFIGBLOCK b = fixtures::demoBlock();
  std::memcpy(&b[cfg::APPPATH], "C:\\\x1b[31m\\", 9);
  std::memcpy(&b[cfg::DRIVEMAP], "C\r\n\tINJ", 8);
  fixtures::writeFile(dir / "TOV.EXE", fixtures::makeExecutable(b));
}

class ControlBytes : public testing::TestWithParam<const char*> {};

TEST_P(ControlBytes, NeverReachTheOutputRaw) {
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, GetParam()), nullptr);
  TempDir dir;
  hostileInstallation(dir.path());
  const std::vector<std::vector<std::string>> commands = {
      {"drivers", "list", "printer"},
      {"drivers", "list", "printer", "--json"},
      {"res", "list", "TOVPDR.RES"},
      {"res", "list", "TOV.RES", "--json"},
      {"res", "check", "TOVINSTL.RES"},
      {"res", "check", "BROKEN.RES"},
      {"res", "list", "BROKEN.RES"},
      {"config", "show"},
      {"config", "show", "--json"},
      {"texts", "import"},
      {"drivers", "install", "printer", "Evil\x1b]0;owned\x07"},
      {"drivers", "install", "printer", "LF * INJECTED"},
      {"drivers", "install", "printer", "LF\n* INJECTED\n"},
      {"res", "list", "--\x1b[2J"},
      {"config", "show", "drive\x1b[H"},
      {"-C", "\x1b]0;nowhere\x07", "config", "show"},
  };
  for (const auto& args : commands) {
    ToolResult r = tovtool(dir.path(), args);
    EXPECT_EQ(firstControl(r.out), "") << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(firstControl(r.err), "") << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(injectedLine(r.out), "") << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(injectedLine(r.err), "") << args[0] << " " << args[1] << " " << args[2];
    if (args.back() == "--json") {
      EXPECT_TRUE(validUtf8(r.out)) << r.out;
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

INSTANTIATE_TEST_SUITE_P(Tool, ControlBytes, testing::Values("C", "C.UTF-8"), [](const auto& info) {
  return std::string(info.param[0] == 'C' && info.param[1] == 0 ? "C" : "UTF8");
});

TEST(ControlBytes, TheJsonOfAControlLadenNameReadsBackAsItsGlyphs) {
  TempDir dir;
  hostileInstallation(dir.path());
  ToolResult r = tovtool(dir.path(), {"drivers", "list", "printer", "--json"});
  // ESC is ←, BEL is •: what a script reads is what the installer's screen shows.
  EXPECT_NE(r.out.find("\"name\": \"Evil\xe2\x86\x90]0;owned\xe2\x80\xa2Jet\""), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace tov::test
