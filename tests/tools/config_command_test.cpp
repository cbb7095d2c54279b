// tovtool config: every field by name, and changes with the pages' own rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "core/bytes.h"
#include "harness.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "tool_support.h"

namespace tov::test {
namespace {

TEST(ConfigCommand, ShowListsEveryFieldWithValueAndText) {
  Installation inst;
  ToolResult r = tovtool(inst.dir.path(), {"config", "show"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
  EXPECT_EQ(lines, std::size_t(RUNTIMEFIELDCOUNT + FORMATFIELDCOUNT));
  for (const char* line : {"display-type                 2              VGA\n",
                           "display-gamma                1.05           1.05\n",
                           "print-filenames              on             ON\n",
                           "application-path             C:\\TOV\\        C:\\TOV\\\n",
                           "halftone-contrast            -1             -1\n",
                           "gif-type                     gif89a         GIF89a\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;

  ToolResult j = tovtool(inst.dir.path(), {"config", "show", "--json", "TOV.EXE"});
  ASSERT_EQ(j.status, 0);
  EXPECT_NE(j.out.find("{\"name\": \"tiff-compression\", \"page\": \"format/process\", \"label\": "
                       "\"TIFF compression:\", \"value\": \"2\", \"text\": \" LZW LZW NONE    \"}"),
            std::string::npos)
      << j.out;
}

struct SetCase {
  const char* assignment;
  std::size_t offset;
  uint16_t word;  // the word at `offset` afterwards
};

class ConfigSet : public testing::TestWithParam<SetCase> {};

TEST_P(ConfigSet, ChangesOnlyWhatTheFieldOwns) {
  Installation inst;
  CONFIGBLOCK before = inst.savedBlock();
  std::string name(GetParam().assignment, std::strchr(GetParam().assignment, '='));
  ToolResult r = tovtool(inst.dir.path(), {"config", "set", GetParam().assignment});
  ASSERT_EQ(r.status, 0) << r.err;
  CONFIGBLOCK after = inst.savedBlock();
  EXPECT_EQ(getLe16(&after[GetParam().offset]), GetParam().word);
  const FieldDef* field = nullptr;
  for (const FieldDef& f : FIELDS) field = name == f.name ? &f : field;
  for (const FieldDef& f : FORMATFIELDS) field = name == f.name ? &f : field;
  ASSERT_NE(field, nullptr);
  CONFIGBLOCK owned = ownedBits(*field);
  for (std::size_t i = 0; i < BLOCKSIZE; ++i)
    ASSERT_EQ(after[i] & ~owned[i], before[i] & ~owned[i]) << "byte " << i;
  // The rest of TOV.EXE stays as it was.
  fixtures::Bytes exe = inst.exeBytes();
  EXPECT_EQ(exe.size(), fixtures::makeExecutable(inst.block).size());
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ConfigSet,
    testing::Values(SetCase{"screen-colours=monochrome", cfg::NORMALATTR, 0x7007},
                    SetCase{"display-type=ega", cfg::DISPLAYTYPE, 3},
                    SetCase{"display-type=255", cfg::DISPLAYTYPE, 255},
                    SetCase{"memory-overhead=256", cfg::MEMORYOVERHEAD, 256},
                    SetCase{"dither-brightness=-1", cfg::DITHERBRIGHTNESS, 0xFFFF},
                    SetCase{"display-gamma=0.2", cfg::DISPLAYGAMMA, 20},
                    SetCase{"print-dates=on", cfg::PRINTOPTIONS, 0x0107},
                    SetCase{"print-filenames=off", cfg::PRINTOPTIONS, 0x0104},
                    SetCase{"colour-postscript=on", cfg::COLOURPOSTSCRIPT, 0xFFFF},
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

TEST_P(ConfigRefusal, WritesNothing) {
  Installation inst;
  fixtures::Bytes before = inst.exeBytes();
  std::vector<std::string> args = {"config", "set"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ToolResult r = tovtool(inst.dir.path(), args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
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
        Refusal{
            "choice", {"printer-port=4"}, 1, "printer-port is one of 0 (LPT1), 1 (LPT2), 2 (LPT3)"},
        Refusal{"flag_word", {"print-dates=maybe"}, 1, "print-dates is on or off"},
        Refusal{"long_path",
                {"application-path=" + std::string(49, 'a')},
                1,
                "application-path is at most 48 characters"},
        Refusal{"unknown_name", {"colour=blue"}, 1, "TOV.EXE: no setting named colour"},
        Refusal{"not_an_assignment", {"display-type"}, 2, "not NAME=VALUE"},
        Refusal{"nothing", {}, 2, "config set needs NAME=VALUE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigCommand, AWordFlagThatThePageCannotTurnOffIsRefused) {
  Installation inst;
  CONFIGBLOCK b = fixtures::demoBlock();
  putLe16(&b[cfg::UNDERBARS], 2);  // shows ON; Enter only moves it between 2 and 3
  fixtures::writeFile(inst.exe(), fixtures::makeExecutable(b));
  ToolResult r = tovtool(inst.dir.path(), {"config", "set", "filename-underbars=off"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot be switched off"), std::string::npos) << r.err;
}

TEST(ConfigCommand, ReadOnlyAndInvalidExecutablesAreRefused) {
  Installation inst;
  chmod(inst.exe().c_str(), 0444);
  EXPECT_EQ(tovtool(inst.dir.path(), {"config", "set", "display-type=0"}).err,
            "tovtool: TOV.EXE: read-only file\n");
  EXPECT_EQ(tovtool(inst.dir.path(), {"config", "show"}).status, 0) << "showing only reads";
  TempDir empty;
  fixtures::writeFile(empty / "TOV.EXE", fixtures::Bytes(1000, 0));
  EXPECT_EQ(tovtool(empty.path(), {"config", "show"}).err,
            "tovtool: TOV.EXE: no configuration block at offset 218280\n");
}

}  // namespace
}  // namespace tov::test
