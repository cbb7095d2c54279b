// tovtool texts: the template, the build, and translations reaching the installer's screen.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "core/texts.h"
#include "harness.h"
#include "resfile/resfile.h"
#include "tool_support.h"

namespace tov::test {
namespace {

void writeText(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

std::string po(const std::string& entries) {
  return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries;
}

TEST(TextsCommand, TemplateHoldsEveryTextWithItsSlotAndPlaceholders) {
  TempDir dir;
  ToolResult r = tovtool(dir.path(), {"texts", "export"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::regex context("msgctxt \"([0-9]+)\"");
  int count = 0;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), context), end; it != end; ++it) ++count;
  EXPECT_EQ(count, 72) << "every number with a slot, 56 and 57 left out";
  EXPECT_NE(
      r.out.find("#. slot of 42 bytes: at most 41 characters\n"
                 "#. placeholders: %s, the file name TOV.EXE (may be left out); write %% for "
                 "a percent sign\nmsgctxt \"5\"\nmsgid \"Can't find %s.\\r\\n\"\nmsgstr \"\"\n"),
      std::string::npos);
  EXPECT_NE(r.out.find("#. slot of 68 bytes: at most 67 characters\n"), std::string::npos);
  // The glyphs of code page 437 arrive as UTF-8.
  EXPECT_NE(
      r.out.find(
          "msgid \"   \xe2\x86\xa8 to move \xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 edits, F10 ends\""),
      std::string::npos);
  EXPECT_EQ(r.out.find("msgctxt \"56\""), std::string::npos);
}

struct BuildRefusal {
  const char* name;
  std::string entries;
  const char* says;
};

class TextsBuildRefusal : public testing::TestWithParam<BuildRefusal> {};

TEST_P(TextsBuildRefusal, NamesFileAndLineAndWritesNothing) {
  TempDir dir;
  writeText(dir / "xx.po", po(GetParam().entries));
  ToolResult r = tovtool(dir.path(), {"texts", "build", "xx.po", "-o", "TOVINSTL.RES"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "TOVINSTL.RES"));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, TextsBuildRefusal,
    testing::Values(
        BuildRefusal{"too_long",
                     "msgctxt \"11\"\nmsgid \" ON \"\nmsgstr \"" + std::string(42, 'x') + "\"\n",
                     "xx.po:7: text 11 is 42 characters; its slot holds 41"},
        BuildRefusal{"sized_slot_too_long",
                     "msgctxt \"31\"\nmsgid \"x\"\nmsgstr \"" + std::string(46, 'y') + "\"\n",
                     "xx.po:7: text 31 is 46 characters; its slot holds 45"},
        BuildRefusal{"integer_where_a_name_goes", "msgctxt \"5\"\nmsgid \"x\"\nmsgstr \"%d\"\n",
                     "xx.po:7: text 5 uses placeholders its slot does not pass"},
        BuildRefusal{"write_through_n", "msgctxt \"6\"\nmsgid \"x\"\nmsgstr \"v%d.%d%n\"\n",
                     "xx.po:7: text 6 uses placeholders"},
        BuildRefusal{"placeholder_in_plain_slot", "msgctxt \"23\"\nmsgid \"x\"\nmsgstr \" %s\"\n",
                     "text 23 uses placeholders"},
        BuildRefusal{"outside_code_page_437",
                     "msgctxt \"12\"\nmsgid \"x\"\nmsgstr \" \xe2\x82\xac\"\n",
                     "xx.po:7: text 12: the character at byte 1 is not in code page 437"},
        BuildRefusal{"unknown_number", "msgctxt \"56\"\nmsgid \"x\"\nmsgstr \"y\"\n",
                     "xx.po:7: \"56\" is not the number of an installer text"},
        BuildRefusal{"syntax", "msgctxt \"1\"\nmsgid \"x\nmsgstr \"y\"\n",
                     "xx.po:6: the string has no closing quote"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextsCommand, TranslationsReachTheInstallersScreens) {
  Installation inst;
  writeText(
      inst.dir / "fr.po",
      po("#, fuzzy\nmsgctxt \"59\"\nmsgid \"FORMAT/PROCESS DEFAULTS   \"\nmsgstr \"NOT USED\"\n\n"
         "msgctxt \"58\"\nmsgid \"RUN TIME DEFAULTS         \"\n"
         "msgstr \"VALEURS D'EX\xc3\x89\"\n\"CUTION\"\n\n"
         "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Abandonn\xc3\xa9 (100%)\"\n\n"
         "msgctxt \"6\"\nmsgid \"   TOV installer version %d.%d\"\n"
         "msgstr \"   Installation de TOV %d.%d\"\n"));
  ToolResult b = tovtool(inst.dir.path(), {"texts", "build", "fr.po", "-o", "TOVINSTL.RES"});
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "TOVINSTL.RES: 3 texts\n");

  RunResult r = runInstaller(inst.dir.path(), {key::F9});
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].text(1, 1, 29), "   Installation de TOV 7.0   ");
  EXPECT_EQ(r.frames[0].text(9, 10, 21),
            "VALEURS D'EX\x90"
            "CUTION  ");
  EXPECT_EQ(r.frames[0].text(9, 11, 26), "FORMAT/PROCESS DEFAULTS   ");
  EXPECT_EQ(r.out, "Abandonn\x82 (100%)\r\n");
}

}  // namespace
}  // namespace tov::test
