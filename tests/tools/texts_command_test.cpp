// tovtool texts: the template, the build, the import, and translations reaching the
// installer's screen.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <regex>

#include "core/texts.h"
#include "harness.h"
#include "resfile/resfile.h"
#include "tool_support.h"

namespace tov::test {
namespace {

// Binary mode passes every byte through untouched, so a Latin-1 catalog and its "\n" line ends
// reach the tool exactly as built; the temporary stream is flushed and closed at the end of the
// statement, before the tool reads the file.
void writeText(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

// The msgid line of text `n` as the template writes it.
std::string englishOf(const std::string& n) {
  // The template is exported once per test program, in a fresh temporary directory, and kept for
  // every later lookup; because FRENCH below calls po at namespace scope, this first export runs
  // during static initialisation, before any test starts.
  static const std::string pot = [] {
    TempDir dir;
    return tovtool(dir.path(), {"texts", "export"}).out;
  }();
  std::smatch m;
  // `n` goes into the pattern as it stands, and every caller passes digits. The msgid must be one
  // line right after the msgctxt; m[1] keeps its quotes, so the result can follow "msgid "
  // unchanged, and a number the template lacks gives the empty string.
  std::regex entry("msgctxt \"" + n + "\"\nmsgid (\"[^\n]*\")\n");
  return std::regex_search(pot, m, entry) ? m[1].str() : "";
}

// A catalog in `charset` holding `entries`, where `msgid "x"` stands for the English text
// of the msgctxt before it (so that no entry is stale), on the same line; a number without
// a text keeps its "x".
std::string po(std::string entries, const std::string& charset = "UTF-8") {
  // Only a msgid of exactly "x" right after a numeric msgctxt is filled in; any other msgid, such
  // as the stale "Abandoned" in a case below, is kept as written.
  std::regex placeholder("msgctxt \"([0-9]+)\"\nmsgid \"x\"");
  std::string filled;
  std::smatch m;
  // Each match is rewritten once and the search goes on in its suffix, so a filled-in text is
  // never matched again. Example: msgctxt "2" with msgid "x" becomes msgid "Aborted", the English
  // the template gives text 2.
  while (std::regex_search(entries, m, placeholder)) {
    std::string english = englishOf(m[1].str());
    filled += m.prefix().str() + "msgctxt \"" + m[1].str() + "\"\nmsgid " +
              (english.empty() ? "\"x\"" : english);
    entries = m.suffix().str();
  }
  return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n\n" +
         filled + entries;
}

TEST(TextsCommand, TemplateHoldsEveryTextWithItsPlaceRoomAndPlaceholders) {
  TempDir dir;
  ToolResult r = tovtool(dir.path(), {"texts", "export"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::regex context("msgctxt \"([0-9]+)\"");
  int count = 0;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), context), end; it != end; ++it) ++count;
  EXPECT_EQ(count, 72) << "every number with a slot, 56 and 57 left out";
  // Each piece is searched as a substring, so it pins consecutive lines of one entry in the
  // exporter's order without pinning the whole file. The max-length flag carries the smaller of
  // the two rooms: text 5 has 80 on screen and 41 as written, so 41; text 36 has 27 and 41, so 27.
  for (const char* entry :
       {// The CR of a DOS line end is left out; the build puts it back.
        "#. Text 5. Printed on standard output at start when TOV.EXE is missing or "
        "read-only.\n#. %s is the file name TOV.EXE and stays in the translation; write %% "
        "for a percent sign.\n#. Starts a line; ends with a line end (\\n), which the "
        "translation keeps.\n#. Room: 80 characters on the screen as shown (placeholders "
        "filled in), 41 as written.\n#, c-format, max-length:41\nmsgctxt \"5\"\n"
        "msgid \"Can't find %s.\\n\"\nmsgstr \"\"\n",
        "#, no-c-format, max-length:41\nmsgctxt \"2\"\nmsgid \"Aborted\"\n",
        // The version in the title may be left out: no-c-format, so that msgfmt -c agrees.
        "#. %d.%d is the installer's version, 7.0 (both may be left out, or the second "
        "alone); write %% for a percent sign.\n",
        "#, no-c-format, max-length:41\nmsgctxt \"6\"\n",
        // A label has the room up to the colon in column 30.
        "#. Room: 27 characters on the screen as shown (placeholders filled in), 41 as "
        "written.\n#, c-format, max-length:27\nmsgctxt \"36\"\nmsgid \"               Memory "
        "type:\"\n",
        "67 as written.\n#, c-format, max-length:67\nmsgctxt \"18\"\n",
        // The glyphs of code page 437 arrive as UTF-8.
        "msgid \"   \xe2\x86\xa8 to move \xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 edits, F10 ends\"",
        "\"Project-Id-Version: tovinstl 7.0\\n\"\n", "\"Language: en\\n\"\n",
        "\"MIME-Version: 1.0\\n\"\n"})
    EXPECT_NE(r.out.find(entry), std::string::npos) << entry;
  // The second check looks for the two characters of a PO escape, the form a kept carriage return
  // would take in the template.
  EXPECT_EQ(r.out.find("msgctxt \"56\""), std::string::npos);
  EXPECT_EQ(r.out.find("\\r"), std::string::npos);
}

// One refusal case: `name` becomes the test's name, `says` a part that standard error must
// contain.
struct BuildRefusal {
  const char* name;
  std::string file;  // the whole .po
  const char* says;
};

class TextsBuildRefusal : public testing::TestWithParam<BuildRefusal> {};

// The output is named with -o so the last check can show that a refused build leaves no file
// behind at all, not even a part of one.
TEST_P(TextsBuildRefusal, NamesFileLineAndCharacterAndWritesNothing) {
  TempDir dir;
  writeText(dir / "xx.po", GetParam().file);
  ToolResult r = tovtool(dir.path(), {"texts", "build", "xx.po", "-o", "TOVINSTL.RES"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "TOVINSTL.RES"));
}

// Worked numbers: text 11 takes 41 characters, so 42 x's are one too many; text 31 holds 45
// against 46 y's; "%-30d.%-30d" shows 30 + 1 + 30 = 61 against text 6's room of 51; 29 m's and a
// colon are 30 against text 36's 27. A line end is required where the English ends with one (text
// 5) and refused where it has none (text 2). The names become test names, so each must be a unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Tool, TextsBuildRefusal,
    testing::Values(
        BuildRefusal{
            "too_long",
            po("msgctxt \"11\"\nmsgid \" ON \"\nmsgstr \"" + std::string(42, 'x') + "\"\n"),
            "xx.po:7: text 11: 42 characters; its slot holds 41"},
        BuildRefusal{"sized_slot_too_long",
                     po("msgctxt \"31\"\nmsgid \"x\"\nmsgstr \"" + std::string(46, 'y') + "\"\n"),
                     "xx.po:7: text 31: 46 characters; its slot holds 45"},
        BuildRefusal{"integer_where_a_name_goes",
                     po("msgctxt \"5\"\nmsgid \"x\"\nmsgstr \"%d\\n\"\n"),
                     "xx.po:7: text 5: a placeholder its slot does not pass"},
        BuildRefusal{"write_through_n", po("msgctxt \"6\"\nmsgid \"x\"\nmsgstr \"v%d.%d%n\"\n"),
                     "xx.po:7: text 6: a placeholder"},
        BuildRefusal{"placeholder_in_plain_slot",
                     po("msgctxt \"23\"\nmsgid \"x\"\nmsgstr \" %s\"\n"), "text 23: a placeholder"},
        BuildRefusal{"outside_code_page_437",
                     po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \" \xe2\x82\xac\"\n"),
                     "xx.po:7: text 12: the character U+20AC is not in code page 437"},
        BuildRefusal{"control_on_a_continued_line",
                     po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \"\"\n\"a\"\n\"b\\033]0;x\\a\"\n"),
                     "xx.po:9: text 12: the control character U+001B is not allowed"},
        BuildRefusal{
            "line_end_left_out",
            po("msgctxt \"5\"\nmsgid \"Can't find %s.\\n\"\nmsgstr \"Introuvable : %s\"\n"),
            "xx.po:7: text 5: must end with a line end (\\n), as its original does"},
        BuildRefusal{"line_end_added", po("msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Fini\\n\"\n"),
                     "xx.po:7: text 2: the control character U+000A is not allowed"},
        BuildRefusal{"glyph_of_a_line_end",
                     po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \"a\xe2\x97\x99\"\n"),
                     "xx.po:7: text 12: the glyph \xe2\x97\x99 would be a line end in the file"},
        BuildRefusal{"latin1_said_to_be_utf8",
                     po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \"d\xe9j\xe0\"\n"),
                     "xx.po:7: text 12: a byte that is not UTF-8"},
        BuildRefusal{"unknown_charset", po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \"y\"\n", "KOI9-Z"),
                     "xx.po:1: the charset KOI9-Z named in the header is not known"},
        BuildRefusal{"plural",
                     po("msgctxt \"3\"\nmsgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"y\"\n"),
                     "xx.po:7: plural forms (msgid_plural, msgstr[N]) are not used"},
        BuildRefusal{"translated_twice",
                     po("msgctxt \"12\"\nmsgid \"x\"\nmsgstr \"y\"\n\nmsgctxt \"12\"\nmsgid \"x\"\n"
                        "msgstr \"z\"\n"),
                     "xx.po:11: text 12 is translated twice (also on line 7)"},
        BuildRefusal{"unknown_number", po("msgctxt \"56\"\nmsgid \"x\"\nmsgstr \"y\"\n"),
                     "xx.po:7: \"56\" is not the number of an installer text"},
        BuildRefusal{"syntax", po("msgctxt \"1\"\nmsgid \"x\nmsgstr \"y\"\n"),
                     "xx.po:6: the string has no closing quote"},
        BuildRefusal{"no_msgctxt", po("msgid \"Aborted\"\nmsgstr \"Fini\"\n"),
                     "xx.po:6: no msgctxt: each text is named by its number there"},
        BuildRefusal{"widths_past_the_room",
                     po("msgctxt \"6\"\nmsgid \"x\"\nmsgstr \"%-30d.%-30d\"\n"),
                     "xx.po:7: text 6: 61 characters as shown (placeholders filled in, field "
                     "widths counted); its room on the screen is 51"},
        BuildRefusal{"label_past_its_colon",
                     po("msgctxt \"36\"\nmsgid \"x\"\nmsgstr \"" + std::string(29, 'm') + ":\"\n"),
                     "xx.po:7: text 36: 30 characters as shown"},
        BuildRefusal{"file_name_left_out_where_the_english_has_it",
                     po("msgctxt \"0\"\nmsgid \"x\"\nmsgstr \"Mis \xc3\xa0 jour.\\n\"\n"),
                     "xx.po:7: text 0: a placeholder of the English text is left out"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BuildAccepts {
  const char* name;
  std::string file;
  std::size_t texts;  // in the built file
  const char* says;   // a part of standard error ("" for nothing)
};

class TextsBuildAccepts : public testing::TestWithParam<BuildAccepts> {};

// Without -o the build writes TOVINSTL.RES, the name that begins its line on standard output.
TEST_P(TextsBuildAccepts, WhatTheTemplateSaysMayBeDone) {
  TempDir dir;
  writeText(dir / "xx.po", GetParam().file);
  ToolResult r = tovtool(dir.path(), {"texts", "build", "xx.po"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TOVINSTL.RES: " + std::to_string(GetParam().texts) + " texts\n");
  // An empty `says` means standard error must be empty too, not merely free of one phrase.
  if (*GetParam().says == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  }
}

// Text 6 may drop its version because it is no-c-format; text 3 may gain a %s the English lacks.
// In the stale case text 2's msgid "Abandoned" no longer matches "Aborted", so only text 11 is
// built and the count is 1, with a warning but status 0.
INSTANTIATE_TEST_SUITE_P(
    Tool, TextsBuildAccepts,
    testing::Values(
        BuildAccepts{"version_left_out",
                     po("msgctxt \"6\"\nmsgid \"x\"\nmsgstr \"   Installation de TOV\"\n"), 1, ""},
        BuildAccepts{"file_name_added_where_the_english_has_none",
                     po("msgctxt \"3\"\nmsgid \"x\"\nmsgstr \"%s : mauvaise version.\\n\"\n"), 1,
                     ""},
        BuildAccepts{
            "stale_english_left_out_as_fuzzy",
            po("msgctxt \"2\"\nmsgid \"Abandoned\"\nmsgstr \"Fini\"\n\nmsgctxt \"11\"\nmsgid "
               "\"x\"\nmsgstr \" OUI\"\n"),
            1,
            "xx.po:7: text 2: stale: its msgid is not the English text any more (now "
            "\"Aborted\"); left out, as msgmerge with the new template would mark it fuzzy"}),
    [](const auto& info) { return std::string(info.param.name); });

// Seven texts: 0, 2, 6, 7, 31, 36 and 58. Text 58 is split over two quoted lines that the build
// joins; text 2 keeps a lone percent sign, which its no-c-format slot allows; text 0 spells out
// its English msgid instead of "x".
const std::string FRENCH = po(
    "msgctxt \"0\"\nmsgid \"%s updated.\\n\"\nmsgstr \"%s mis \xc3\xa0 jour.\\n\"\n\n"
    "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Abandonn\xc3\xa9 (100%)\"\n\n"
    "msgctxt \"6\"\nmsgid \"x\"\nmsgstr \"   Installation de TOV %d.%d\"\n\n"
    "msgctxt \"7\"\nmsgid \"x\"\nmsgstr \"   \xe2\x86\xa8 d\xc3\xa9placer \xe2\x97\x84\xe2\x94\x80"
    "\xe2\x94\x98 change, F10 fin\"\n\n"
    "msgctxt \"31\"\nmsgid \"x\"\nmsgstr \"  Texte normal - menus et fichiers\"\n\n"
    "msgctxt \"36\"\nmsgid \"x\"\nmsgstr \"        Type de m\xc3\xa9moire :\"\n\n"
    "msgctxt \"58\"\nmsgid \"x\"\nmsgstr \"VALEURS D'EX\xc3\x89\"\n\"CUTION\"\n");

TEST(TextsCommand, ImportThenBuildGivesTheSameFileByteForByte) {
  TempDir dir;
  writeText(dir / "fr.po", FRENCH);
  // The build writes TOVINSTL.RES, the import reads it back into back.po, and the rebuild goes to
  // AGAIN.RES; equal bytes show the import keeps everything a build needs.
  ASSERT_EQ(tovtool(dir.path(), {"texts", "build", "fr.po"}).status, 0);
  ToolResult imported =
      tovtool(dir.path(), {"texts", "import", "-o", "back.po", "--language", "fr"});
  ASSERT_EQ(imported.status, 0);
  EXPECT_EQ(imported.err, "") << "nothing is left out";
  ToolResult rebuilt = tovtool(dir.path(), {"texts", "build", "back.po", "-o", "AGAIN.RES"});
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_EQ(rebuilt.out, "AGAIN.RES: 7 texts\n");
  EXPECT_EQ(fixtures::readFile(dir / "AGAIN.RES"), fixtures::readFile(dir / "TOVINSTL.RES"));
  // The line end of a message is "\r\n" in the file and "\n" in the catalog.
  std::vector<fixtures::Resource> texts =
      fixtures::parseResourceFile(fixtures::readFile(dir / "TOVINSTL.RES"));
  ASSERT_EQ(texts.size(), 7u);
  std::string first(texts[0].data.begin(), texts[0].data.end());
  // The catalog's UTF-8 à becomes the single code page 437 byte 0x85, its "\n" becomes "\r\n", and
  // the text ends with one zero byte.
  EXPECT_EQ(first, std::string("%s mis \x85 jour.\r\n") + '\0');
}

TEST(TextsCommand, ImportSaysWhatABuildWouldNotGiveBack) {
  TempDir dir;
  // Resources are numbered from 0 in the warnings: GRAF 1 is the second one and is called resource
  // 1. Text 11 lacks its zero byte, text 12 appears twice, and text 13 holds only its zero byte.
  fixtures::Bytes file = fixtures::makeResourceFile({{"TEXT", 12, {'N', 'O', 'N', 0}},
                                                     {"GRAF", 1, {1, 2, 3}},
                                                     {"TEXT", 11, {'O', 'U', 'I'}},
                                                     {"TEXT", 12, {'N', 'O', 'P', 0}},
                                                     {"TEXT", 13, {0}}},
                                                    5);
  fixtures::writeFile(dir / "TOVINSTL.RES", file);
  ToolResult r = tovtool(dir.path(), {"texts", "import"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* warning :
       {"TOVINSTL.RES: resource 1 (GRAF 1) is not an installer text; left out\n",
        "TOVINSTL.RES: resource 2 (TEXT 11) does not end with its only zero byte; left out\n",
        "TOVINSTL.RES: text 12 appears twice; the later one is kept\n",
        "TOVINSTL.RES: resource 4 (TEXT 13) is empty, which a catalog takes for "  // NOLINT
        "untranslated; left out\n",
        "TOVINSTL.RES: the header's reserved bytes are not zero; a build writes zeros\n",
        "TOVINSTL.RES: bytes after the last resource; a build leaves none\n"})
    EXPECT_NE(r.err.find(warning), std::string::npos) << warning << r.err;
  // The later text 12 wins, so its msgstr is NOP under the English " OFF"; text 11 was left out,
  // so its entry stays untranslated.
  EXPECT_NE(r.out.find("msgctxt \"12\"\nmsgid \" OFF\"\nmsgstr \"NOP\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("msgctxt \"11\"\nmsgid \" ON \"\nmsgstr \"\"\n"), std::string::npos);
}

std::string latin1(const std::string& utf8) {
  // The output buffer is as long as the input, which is enough because no character takes more
  // bytes in ISO-8859-1 than in UTF-8; the final resize drops the room iconv left unused.
  iconv_t cd = iconv_open("ISO-8859-1", "UTF-8");
  std::string in = utf8, out(utf8.size(), '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  iconv(cd, &from, &left, &to, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

TEST(TextsCommand, ALatin1CatalogBuildsTheSameFileAsItsUtf8Twin) {
  TempDir dir;
  // Both catalogs hold the same three translations with é, à, » and í; one header names UTF-8 and
  // the other ISO-8859-1, so equal files show the build decodes each catalog by the charset its
  // header names.
  std::string entries =
      "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Abandonn\xc3\xa9\"\n\n"
      "msgctxt \"0\"\nmsgid \"%s updated.\\n\"\nmsgstr \"%s mis \xc3\xa0 jour \xc2\xbb\\n\"\n\n"
      "msgctxt \"13\"\nmsgid \" YES\"\nmsgstr \" S\xc3\xad\"\n";
  writeText(dir / "utf8.po", po(entries));
  writeText(dir / "latin1.po", po(latin1(entries), "ISO-8859-1"));
  // If the conversion left the text unchanged, the two catalogs would differ only in their headers
  // and the comparison would prove nothing.
  ASSERT_NE(latin1(entries), entries);
  ASSERT_EQ(tovtool(dir.path(), {"texts", "build", "utf8.po", "-o", "U.RES"}).status, 0);
  ToolResult r = tovtool(dir.path(), {"texts", "build", "latin1.po", "-o", "L.RES"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixtures::readFile(dir / "L.RES"), fixtures::readFile(dir / "U.RES"));
  EXPECT_EQ(fixtures::parseResourceFile(fixtures::readFile(dir / "L.RES")).size(), 3u);
}

TEST(TextsCommand, TranslationsReachTheInstallersScreens) {
  Installation inst;
  // Text 59 is marked fuzzy, so its translation is not built and the screen keeps the English;
  // only 58, 2 and 6 count, hence 3 texts.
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

  // F9 alone ends the run on the first screen; text 2 is what the installer prints as it leaves,
  // in code page 437 with é as 0x82.
  RunResult r = runInstaller(inst.dir.path(), {key::F9});
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].text(1, 1, 29), "   Installation de TOV 7.0   ");
  // The joined text 58 is 19 characters with É as the single byte 0x90, followed by two blank
  // cells within the 21 checked.
  EXPECT_EQ(r.frames[0].text(9, 10, 21),
            "VALEURS D'EX\x90"
            "CUTION  ");
  EXPECT_EQ(r.frames[0].text(9, 11, 26), "FORMAT/PROCESS DEFAULTS   ");
  EXPECT_EQ(r.out, "Abandonn\x82 (100%)\r\n");
}

}  // namespace
}  // namespace tov::test
