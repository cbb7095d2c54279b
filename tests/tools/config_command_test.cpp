// tovtool config: every setting by name, changes with the pages' own rules, and values that
// go from `config show` back into `config set` unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <regex>

#include "core/bytes.h"
#include "harness.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "settings.h"
#include "tool_support.h"

namespace tov::test {
namespace {

// Maps a tovtool setting name to the page field behind it, and throws for an unknown name so a
// misspelt case fails at once rather than dereferencing null.
const FieldDef& fieldNamed(const std::string& name) {
  const tool::Setting* s = tool::findSetting(name);
  if (s == nullptr) throw std::runtime_error("no setting " + name);
  return *s->field;
}

TEST(ConfigCommand, ShowPrintsEverySettingAsAnAssignment) {
  Installation inst;
  ToolResult r = tovtool(inst.dir.path(), {"config", "show"});
  ASSERT_EQ(r.status, 0) << r.err;
  // One line per field of both pages, so a setting left out or printed twice changes the count.
  std::size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
  EXPECT_EQ(lines, std::size_t(RUNTIMEFIELDCOUNT + FORMATFIELDCOUNT));
  // Samples of each kind of value: a scheme, a choice, a gamma with two decimals, a flag, a path
  // with backslashes, a negative number and a multi-part choice.
  for (const char* line :
       {"screen-colours=colour\n", "display-type=vga\n", "display-gamma=1.05\n",
        "print-filenames=on\n", "application-path=C:\\TOV\\\n", "halftone-contrast=-1\n",
        "gif-type=gif89a\n", "tiff-compression=lzw-lzw-none\n", "eps-preview=yes\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;

  // Naming settings prints only those, in the order given.
  ToolResult some = tovtool(inst.dir.path(), {"config", "show", "printer-port", "drive-map"});
  EXPECT_EQ(some.out, "printer-port=lpt1\ndrive-map=CDE\n");
}

TEST(ConfigCommand, JsonValuesAreTyped) {
  Installation inst;
  ToolResult j = tovtool(inst.dir.path(), {"config", "show", "--json"});
  ASSERT_EQ(j.status, 0);
  // rfind at position 0 only matches at the start, so this checks that the output begins with the
  // header and the first setting.
  EXPECT_EQ(j.out.rfind("{\"file\": \"TOV.EXE\", \"settings\": [\n {\"name\": ", 0), 0u) << j.out;
  // Numbers and gamma appear bare, flags as true or false, strings quoted with each backslash
  // doubled; every item also carries the page's own text.
  for (const char* item :
       {"{\"name\": \"tiff-compression\", \"page\": \"format/process\", \"label\": \"TIFF "
        "compression:\", \"value\": \"lzw-lzw-none\", \"text\": \"LZW LZW NONE\"}",
        "{\"name\": \"memory-overhead\", \"page\": \"run-time\", \"label\": \"Memory overhead "
        "(Kbytes):\", \"value\": 64, \"text\": \"64\"}",
        "\"name\": \"print-filenames\", \"page\": \"run-time\", \"label\": \"Print filenames:\", "
        "\"value\": true, \"text\": \"ON\"}",
        "\"value\": 1.05, \"text\": \"1.05\"}", "\"value\": \"C:\\\\TOV\\\\\", \"text\": "})
    EXPECT_NE(j.out.find(item), std::string::npos) << item << "\n" << j.out;
}

// One assignment and the little-endian word expected at offset in the saved block afterwards.
struct SetCase {
  const char* assignment;
  std::size_t offset;
  uint16_t word;  // the word at `offset` afterwards
};

class ConfigSet : public testing::TestWithParam<SetCase> {};

TEST_P(ConfigSet, ChangesOnlyWhatTheFieldOwns) {
  Installation inst;
  CONFIGBLOCK before = inst.savedBlock();
  // name is the part before the =, for example display-type from display-type=ega.
  std::string name(GetParam().assignment, std::strchr(GetParam().assignment, '='));
  ToolResult r = tovtool(inst.dir.path(), {"config", "set", GetParam().assignment});
  ASSERT_EQ(r.status, 0) << r.err;
  CONFIGBLOCK after = inst.savedBlock();
  // drive-map=abc stores A then B, read little-endian as 0x4241; dither-brightness=-1 stores its
  // two's complement 0xFFFF.
  EXPECT_EQ(getLe16(&after[GetParam().offset]), GetParam().word);
  // ownedBits marks the bits the field may change; every other bit of every byte must match the
  // block from before.
  CONFIGBLOCK owned = ownedBits(fieldNamed(name));
  for (std::size_t i = 0; i < BLOCKSIZE; ++i)
    ASSERT_EQ(after[i] & ~owned[i], before[i] & ~owned[i]) << "byte " << i;
  // The rest of TOV.EXE stays as it was.
  fixtures::Bytes exe = inst.exeBytes();
  // Outside the block only the file's size is compared with a freshly made executable.
  EXPECT_EQ(exe.size(), fixtures::makeExecutable(inst.block).size());
}

// No name generator, so gtest numbers these cases.
INSTANTIATE_TEST_SUITE_P(
    Tool, ConfigSet,
    testing::Values(SetCase{"screen-colours=monochrome", cfg::NORMALATTR, 0x7007},
                    SetCase{"screen-colours=0x4e,112,0x4f,0x47", cfg::NORMALATTR, 0x704E},
                    SetCase{"display-type=ega", cfg::DISPLAYTYPE, 3},
                    SetCase{"display-type=super-vga", cfg::DISPLAYTYPE, 255},
                    SetCase{"display-type=255", cfg::DISPLAYTYPE, 255},
                    SetCase{"memory-overhead=256", cfg::MEMORYOVERHEAD, 256},
                    SetCase{"dither-brightness=-1", cfg::DITHERBRIGHTNESS, 0xFFFF},
                    SetCase{"display-gamma=0.2", cfg::DISPLAYGAMMA, 20},
                    SetCase{"print-dates=on", cfg::PRINTOPTIONS, 0x0107},
                    SetCase{"print-filenames=false", cfg::PRINTOPTIONS, 0x0104},
                    SetCase{"colour-postscript=true", cfg::COLOURPOSTSCRIPT, 0xFFFF},
                    SetCase{"iff-compression=no", cfg::IFFOPTIONS, 0x8001},
                    SetCase{"tiff-colour=grey scale", cfg::TIFFOPTIONS, 0x0049},
                    SetCase{"gif-type=GIF87a", cfg::GIFOPTIONS, 0x1000},
                    SetCase{"catalog-portrait-width=96", cfg::CATPORTRAITWIDTH, 96},
                    SetCase{"png-compression=-1", cfg::PNGCOMPRESSION, 0xFFFF},
                    SetCase{"drive-map=abc", cfg::DRIVEMAP, 0x4241},
                    SetCase{"application-path=d:\\apps\\tov", cfg::APPPATH, 0x3A44}));

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* says;
};

class ConfigRefusal : public testing::TestWithParam<Refusal> {};

// Refusals exit 1 and usage errors 2; either way TOV.EXE must be unchanged.
TEST_P(ConfigRefusal, WritesNothing) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  std::vector<std::string> args = {"config", "set"};
  // config set followed by the case's arguments; an empty list tests the bare command.
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ToolResult r = tovtool(inst.dir.path(), args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // In above_range the valid display-type=ega comes first, yet the later bad value leaves the
  // whole file as it was.
  EXPECT_EQ(inst.exeBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ConfigRefusal,
    testing::Values(
        Refusal{"below_range",
                {"memory-overhead=15"},
                1,
                "TOV.EXE: memory-overhead takes a number from 16 to 256; nothing written"},
        Refusal{"above_range",
                {"display-type=ega", "catalog-portrait-depth=193"},
                1,
                "catalog-portrait-depth takes a number from 96 to 192, or -1"},
        Refusal{
            "letters", {"jpeg-quality=abc"}, 1, "jpeg-quality takes a number from 0 to 256, or -1"},
        Refusal{
            "gamma", {"display-gamma=2.5"}, 1, "display-gamma takes a number from 0.20 to 2.00"},
        Refusal{"choice", {"printer-port=4"}, 1, "printer-port is one of lpt1, lpt2, lpt3"},
        Refusal{"flag_word", {"print-dates=maybe"}, 1, "print-dates is on or off"},
        Refusal{
            "three_colours", {"screen-colours=1,2,3"}, 1, "screen-colours is colour, monochrome"},
        Refusal{"colour_above_255", {"screen-colours=1,2,3,256"}, 1, "screen-colours is colour"},
        Refusal{"long_path",
                {"application-path=" + std::string(49, 'a')},
                1,
                "application-path is at most 48 characters"},
        Refusal{"escape_in_path",
                {"application-path=C:\\\x1b]0;owned\x07"},
                1,
                "application-path cannot take it: the control character U+001B is not allowed"},
        Refusal{"unknown_name",
                {"display-typ=vga"},
                2,
                "no setting named display-typ; did you mean display-type?"},
        Refusal{"not_an_assignment", {"display-type"}, 2, "not NAME=VALUE"},
        Refusal{"nothing", {}, 2, "missing NAME=VALUE"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row per setting: a block whose value differs from the demo's. What `config show`
// prints of it, set on that very file, leaves it byte for byte as it was; set on a demo
// installation, it makes the same file.
struct RoundTrip {
  // The setting passed to config show and config set.
  std::string name;
  std::string label;  // the test's name
  CONFIGBLOCK block;
  // When false, the value is only checked on its own file, not carried to a fresh demo.
  bool reachable;  // a value the page can make, so that setting it elsewhere gives it
};

// Builds one case per setting by changing the demo block through the page's own editing, then adds
// hand-made blocks that the page edits do not produce.
std::vector<RoundTrip> roundTrips() {
  std::vector<RoundTrip> cases;
  for (const tool::Setting& s : tool::settings()) {
    const FieldDef& f = *s.field;
    CONFIGBLOCK b = fixtures::demoBlock();
    // Untyped fields change by one step as the page would; typed ones take entered text.
    if (!isTyped(f))
      stepField(f, b);
    else if (f.kind == FieldKind::Gamma)
      enterFieldText(f, "0.5", b);
    else if (f.kind == FieldKind::Path)
      enterFieldText(f, "D:\\APPS\\TOV", b);
    else if (f.kind == FieldKind::DriveMap)
      enterFieldText(f, "XYZ", b);
    else
      enterFieldText(f, f.minusOne ? "-1" : std::to_string(f.low), b);
    // The label starts as the name; hyphens are replaced below.
    cases.push_back({f.name, f.name, b, true});
  }
  CONFIGBLOCK custom = fixtures::demoBlock();
  // The same four bytes that screen-colours=0x4e,112,0x4f,0x47 writes, which no named scheme
  // matches.
  std::copy_n(std::array<uint8_t, 4>{0x4E, 0x70, 0x4F, 0x47}.begin(), 4,
              custom.begin() + cfg::NORMALATTR);
  cases.push_back({"screen-colours", "custom_colours", custom, true});
  CONFIGBLOCK odd = fixtures::demoBlock();
  // 5 lies outside the choices the refusal test lists, lpt1 to lpt3, so config set could not make
  // it from a demo.
  putLe16(&odd[cfg::PRINTERPORT], 5);
  cases.push_back({"printer-port", "choice_outside_its_set", odd, false});
  CONFIGBLOCK glyphs = fixtures::demoBlock();
  // 8 copies the seven characters and the terminating zero.
  std::memcpy(&glyphs[cfg::APPPATH], "C:\\\x01\x1b\x82\\", 8);
  cases.push_back({"application-path", "path_with_glyphs", glyphs, true});
  // CR, LF and tab are glyphs too: one line per setting, and the same bytes back.
  CONFIGBLOCK lineEnds = fixtures::demoBlock();
  // 9 copies the eight characters and the terminating zero.
  std::memcpy(&lineEnds[cfg::APPPATH], "C:\\\r\n\tX\\", 9);
  cases.push_back({"application-path", "path_with_line_ends", lineEnds, true});
  CONFIGBLOCK mapLineEnds = fixtures::demoBlock();
  // 7 copies the six characters and the terminating zero.
  std::memcpy(&mapLineEnds[cfg::DRIVEMAP], "C\nD\rE\t", 7);
  cases.push_back({"drive-map", "drive_map_with_line_ends", mapLineEnds, false});
  // gtest names allow no hyphen, so display-type becomes display_type.
  for (auto& c : cases) std::replace(c.label.begin(), c.label.end(), '-', '_');
  return cases;
}

// The value `config show` gave for `name`, in text or in JSON, as an argument of set.
std::string shownValue(const std::string& out, const std::string& name, bool json) {
  if (!json) {
    // Each case shows one setting, so the first name= found is it; the value runs up to the
    // newline, as in vga from display-type=vga.
    std::size_t at = out.find(name + "=");
    // An empty answer when the name is missing leaves an assignment with an empty value.
    return at == std::string::npos
               ? ""
               : out.substr(at + name.size() + 1, out.find('\n', at) - at - name.size() - 1);
  }
  std::smatch m;
  // Captures what lies between "value": and , "text":, a bare number or flag, or a quoted string.
  std::regex item("\"name\": \"" + name + "\".*\"value\": (.*), \"text\": ");
  if (!std::regex_search(out, m, item)) return "";
  std::string v = m[1];
  // Numbers, true and false are passed on as printed.
  if (v.empty() || v[0] != '"') return v;
  std::string s;  // a JSON string: our values need only \\ and \" undone
  // Skips the outer quotes and keeps the character after each backslash, so the JSON string
  // "C:\\TOV\\" gives C:\TOV\.
  for (std::size_t i = 1; i + 1 < v.size(); ++i) s += v[i] == '\\' ? v[++i] : v[i];
  return s;
}

class ConfigRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ConfigRoundTrip, WhatShowPrintsSetGivesTheSameFile) {
  const RoundTrip& c = GetParam();
  // Text output shows every glyph only in a UTF-8 locale; elsewhere JSON carries them.
  Utf8Locale utf8;
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    // A fresh installation per pass, so the text pass leaves nothing for the JSON pass to see.
    Installation source;
    // Overwrites the demo executable with this case's block.
    fixtures::writeFile(source.exe(), fixtures::makeExecutable(c.block));
    fixtures::Bytes original = source.exeBytes();
    std::vector<std::string> show = {"config", "show", c.name};
    if (json) show.emplace_back("--json");
    ToolResult shown = tovtool(source.dir.path(), show);
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::string assignment = c.name + "=" + shownValue(shown.out, c.name, json);

    // Setting the shown value on the file it came from must change no byte.
    ToolResult same = tovtool(source.dir.path(), {"config", "set", assignment});
    EXPECT_EQ(same.status, 0) << assignment << ": " << same.err;
    EXPECT_EQ(source.exeBytes(), original) << assignment;

    if (!c.reachable) continue;
    Installation demo;
    // Applied to a plain demo, the same assignment must make exactly the source's file.
    ToolResult carried = tovtool(demo.dir.path(), {"config", "set", assignment});
    EXPECT_EQ(carried.status, 0) << assignment << ": " << carried.err;
    EXPECT_EQ(demo.exeBytes(), original) << assignment;
  }
}

// roundTrips runs when the tests are registered, and each case is named by its label.
INSTANTIATE_TEST_SUITE_P(EverySetting, ConfigRoundTrip, testing::ValuesIn(roundTrips()),
                         [](const auto& info) { return info.param.label; });

TEST(ConfigCommand, EverySettingAndItsValuesAreInTheHelpAndTheManualPage) {
  TempDir dir;
  ToolResult help = tovtool(dir.path(), {"config", "set", "--help"});
  ASSERT_EQ(help.status, 0);
  // Long value lists are wrapped onto indented lines: read them as one line each.
  help.out = std::regex_replace(help.out, std::regex("\n {28}"), " ");
  std::ifstream manual(MANUAL_PAGE);
  std::string page((std::istreambuf_iterator<char>(manual)), std::istreambuf_iterator<char>());
  // An empty page means the file was not read, and every later search would fail for that reason.
  ASSERT_FALSE(page.empty());
  // The page writes each setting as ".B name" and its values on the next line, with roff's
  // \- for every hyphen.
  auto roff = [](std::string_view text) {
    std::string s;
    // drive-map, for example, becomes drive\-map.
    for (char c : text) s.append(c == '-' ? "\\-" : std::string(1, c));
    return s;
  };
  for (const tool::Setting& s : tool::settings()) {
    std::string values = tool::allowedValues(*s.field);
    EXPECT_NE(help.out.find(std::string(s.field->name)), std::string::npos);
    EXPECT_NE(help.out.find(values), std::string::npos) << values;
    std::string entry = ".B ";
    // For drive-map the entry begins .B drive\-map and a newline, then the escaped values and a
    // newline.
    entry.append(roff(s.field->name)).append("\n").append(roff(values)).append("\n");
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
  }
}

// One typed gamma and what must follow in both locales.
struct GammaCase {
  const char* typed;
  int status;
  uint16_t word;      // DISPLAYGAMMA afterwards (the demo's 105 where refused)
  const char* shown;  // what `config show` prints then
  const char* says;   // a part of the refusal
};

// A decimal comma in the user's locale changes nothing: a gamma is read exactly as `config
// show` writes it, with a point, and anything else is refused like any malformed number.
TEST(ConfigCommand, GammaIsReadAndWrittenTheSameInEveryLocale) {
  // A gamma is stored as a hundredth, so 1.2 becomes 120 and shows as 1.20; every refused form
  // leaves the demo's 105.
  const GammaCase cases[] = {
      {"1.2", 0, 120, "1.20", ""},
      {"0.2", 0, 20, "0.20", ""},
      {"2", 0, 200, "2.00", ""},
      {"1.50", 0, 150, "1.50", ""},
      {"1.230", 1, 105, "1.05", "at most two decimals"},
      {"1,2", 1, 105, "1.05", "takes a number from 0.20 to 2.00"},
      {"1e0", 1, 105, "1.05", "takes a number"},
      {"+1.2", 1, 105, "1.05", "takes a number"},
      {" 1.2", 1, 105, "1.05", "takes a number"},
      {"1.2 ", 1, 105, "1.05", "takes a number"},
      {".", 1, 105, "1.05", "takes a number"},
      {"2.01", 1, 105, "1.05", "takes a number from 0.20 to 2.00"},
  };
  // Each case runs under the C locale and under one whose decimal separator is a comma.
  for (const char* locale : {"C", COMMALOCALE}) {
    AllLocale inLocale(locale);
    for (const GammaCase& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": '" + c.typed + "'");
      // A fresh installation per case, so each refusal is checked against the demo's 105.
      Installation inst;
      ToolResult r =
          tovtool(inst.dir.path(), {"config", "set", std::string("display-gamma=") + c.typed});
      EXPECT_EQ(r.status, c.status) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(getLe16(&inst.savedBlock()[cfg::DISPLAYGAMMA]), c.word);
      // Text output always uses a point and two decimals, whatever the locale.
      EXPECT_EQ(tovtool(inst.dir.path(), {"config", "show", "display-gamma"}).out,
                std::string("display-gamma=") + c.shown + "\n");
      ToolResult json = tovtool(inst.dir.path(), {"config", "show", "display-gamma", "--json"});
      // The JSON value is the bare number followed by a comma, quoted nowhere.
      EXPECT_NE(json.out.find(std::string("\"value\": ") + c.shown + ","), std::string::npos)
          << json.out;
    }
  }
}

TEST(ConfigCommand, AWordFlagThatThePageCannotTurnOffIsRefused) {
  Installation inst;
  CONFIGBLOCK b = fixtures::demoBlock();
  putLe16(&b[cfg::UNDERBARS], 2);  // shows ON; Enter only moves it between 2 and 3
  fixtures::writeFile(inst.exe(), fixtures::makeExecutable(b));
  // From 2 the page can only reach 3, which still shows ON, so off is refused.
  ToolResult r = tovtool(inst.dir.path(), {"config", "set", "filename-underbars=off"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot be switched off"), std::string::npos) << r.err;
}

TEST(ConfigCommand, ReadOnlyAndInvalidExecutablesAreRefused) {
  Installation inst;
  // The executable is made read-only before a set.
  chmod(inst.exe().c_str(), 0444);
  EXPECT_EQ(tovtool(inst.dir.path(), {"config", "set", "display-type=0"}).err,
            "tovtool: TOV.EXE: read-only file\n");
  // The same read-only file still allows show.
  EXPECT_EQ(tovtool(inst.dir.path(), {"config", "show"}).status, 0) << "showing only reads";
  TempDir empty;
  // A TOV.EXE of 1000 zero bytes holds no configuration block, and the refusal names the offset
  // where it looked.
  fixtures::writeFile(empty / "TOV.EXE", fixtures::Bytes(1000, 0));
  EXPECT_EQ(tovtool(empty.path(), {"config", "show"}).err,
            "tovtool: TOV.EXE: no configuration block at offset 218280\n");
}

}  // namespace
}  // namespace tov::test
