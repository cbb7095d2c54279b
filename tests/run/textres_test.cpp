// Replacement texts from TOVINSTL.RES: which resources replace which slots, and how the
// slots read afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/texts.h"
#include "harness.h"
#include "run/run.h"
#include "run/textres.h"

namespace tov::test {
namespace {

using fixtures::Bytes;
using fixtures::Resource;

// Resource data for a text: the bytes of s, plus a closing zero unless withZero is false, which
// exercises replacements that carry no terminator.
Bytes text(std::string_view s, bool withZero = true) {
  Bytes b(s.begin(), s.end());
  if (withZero) b.push_back(0);
  return b;
}

// Only type "TEXT" counts, and number selects the slot; the type_in_lower_case and another_type
// cases show that other types are ignored.
Resource textResource(uint32_t number, std::string_view s, bool withZero = true) {
  return {"TEXT", number, text(s, withZero)};
}

// One resource file's contents and the slot whose raw and printed text are checked after loading.
struct TextCase {
  const char* name;
  std::vector<Resource> resources;
  int number;          // the slot looked at
  std::string stored;  // the slot's raw text afterwards
  std::string shown;   // the slot as printed; empty: same as stored
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// These lengths sit at slot edges: 41 letters plus a zero fit a fixed slot while 42 do not, 67
// plus a zero fill slot 18's 68 bytes, and after slot 31 takes 29 letters, a later 39-letter text
// for it no longer fits.
const std::string A41(41, 'a');
const std::string B67(67, 'b');
const std::string C29(29, 'c');

// clang-format off
const TextCase CASES[] = {
    {"four_letters_and_a_zero", {textResource(11, "Jawo")}, 11, "Jawo", ""},
    {"fills_a_fixed_slot", {textResource(11, A41)}, 11, A41, ""},
    {"one_byte_too_many_for_a_fixed_slot", {textResource(11, A41 + "a")}, 11, " ON ", ""},
    {"fills_the_68_byte_slot", {textResource(18, B67)}, 18, B67, ""},
    {"one_byte_too_many_for_the_68_byte_slot", {textResource(18, B67 + "b")}, 18,
     defaultText(18), ""},
    {"a_shorter_text_shrinks_a_sized_slot",
     {textResource(31, C29), textResource(31, std::string(39, 'd'))}, 31, C29, ""},
    {"no_zero_byte_keeps_the_old_rest", {textResource(12, "X ", false)}, 12, "X FF", ""},
    {"no_zero_byte_in_a_full_fixed_slot_stays_terminated",
     {textResource(35, std::string(42, 'z'), false)}, 35, std::string(42, 'z'), ""},
    {"later_resource_wins", {textResource(13, "ONE"), textResource(13, "TWO")}, 13, "TWO", ""},
    {"number_74", {textResource(74, "no")}, 11, " ON ", ""},
    {"number_with_high_bits", {textResource(65536 + 11, "no")}, 11, " ON ", ""},
    {"number_all_ones", {textResource(0xFFFFFFFF, "no")}, 11, " ON ", ""},
    {"number_without_a_slot", {textResource(56, "no")}, 11, " ON ", ""},
    {"type_in_lower_case", {{"text", 11, text("no")}}, 11, " ON ", ""},
    {"another_type", {{"GRAF", 11, text("no")}}, 11, " ON ", ""},
    {"size_zero", {{"TEXT", 11, {}}}, 11, " ON ", ""},
    // Texts are printed as formats with fixed arguments: a replacement must fit them.
    {"version_with_its_two_integers", {textResource(6, "v%d-%d")}, 6, "v%d-%d", "v7-0"},
    {"placeholder_the_default_lacks", {textResource(3, "%s: bad version")}, 3,
     "%s: bad version", "TOV.EXE: bad version"},
    {"percent_sign_escaped", {textResource(23, " 100%% wait")}, 23, " 100%% wait",
     " 100% wait"},
    {"write_conversion", {textResource(6, "v%d%n")}, 6, defaultText(6),
     "   TOV installer version 7.0"},
    {"string_where_integers_go", {textResource(6, "%s")}, 6, defaultText(6),
     "   TOV installer version 7.0"},
    {"integer_where_a_string_goes", {textResource(5, "%d missing")}, 5, "Can't find %s.\r\n",
     "Can't find TOV.EXE.\r\n"},
    {"second_string", {textResource(19, " %s and %s")}, 19, defaultText(19),
     " Error writing new resource to TOV.RES"},
    {"conversion_formed_with_the_old_rest", {textResource(6, "%d", false)}, 6, defaultText(6),
     "   TOV installer version 7.0"},
    {"old_rest_without_conversions_is_fine", {textResource(5, "XY", false)}, 5,
     "XYn't find %s.\r\n", "XYn't find TOV.EXE.\r\n"},
    {"plain_text_takes_anything", {textResource(2, "Abort %n")}, 2, "Abort %n", ""},
};
// clang-format on

class TextResources : public testing::TestWithParam<TextCase> {};

// A rejected resource is simply skipped: LOADTEXTRES still returns 1, as in number_74 or
// size_zero, and the slot keeps its previous text.
TEST_P(TextResources, ReplaceOnlyWhatFitsItsSlot) {
  const TextCase& c = GetParam();
  TempDir dir;
  fixtures::writeFile(dir / "TOVINSTL.RES", fixtures::makeResourceFile(c.resources, 16));
  InDirectory here(dir.path());
  // Slots are restored to their defaults first, so earlier cases leave nothing behind.
  resetTexts();
  EXPECT_EQ(LOADTEXTRES(), 1);
  EXPECT_EQ(std::string(textSlot(c.number)), c.stored);
  // slotText prints the slot as a format with fixed arguments; for example slot 6 holding "v%d-%d"
  // prints "v7-0", while "v%d%n" or "%s" there is refused and the default stays.
  EXPECT_EQ(slotText(c.number), c.shown.empty() ? c.stored : c.shown);
}

INSTANTIATE_TEST_SUITE_P(TextResources, TextResources, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextResources, AFileEndingInsideADataKeepsWhatWasReadAndWhatCameBefore) {
  TempDir dir;
  Bytes file = fixtures::makeResourceFile(
      {textResource(11, "Jawo"), textResource(9, "MONO-TEXT"), textResource(13, "JA")});
  // 75 for the header, 15 for the first resource's 10-byte entry and its five bytes "Jawo" plus
  // zero, and 10 for the second entry, leaving the cut four bytes into "MONO-TEXT".
  std::size_t cut = 75 + 15 + 10 + 4;  // four bytes into the second resource's data
  file.resize(cut);
  fixtures::writeFile(dir / "TOVINSTL.RES", file);
  InDirectory here(dir.path());
  resetTexts();
  EXPECT_EQ(LOADTEXTRES(), 0);
  EXPECT_STREQ(textSlot(11), "Jawo");
  // The four bytes read, "MONO", overwrite the start of the default and the rest stays; the third
  // resource is never reached, so slot 13 stays " YES" and the load returns 0.
  EXPECT_STREQ(textSlot(9), "MONOOCHROME");
  EXPECT_STREQ(textSlot(13), " YES");
}

// A state of TOVINSTL.RES in which the file must be ignored entirely.
struct Unused {
  const char* name;
  void (*prepare)(const std::filesystem::path& file);
};

void PrintTo(const Unused& c, std::ostream* os) { *os << c.name; }

const Unused UNUSED[] = {
    {"missing", [](const std::filesystem::path&) {}},
    {"read_only",
     [](const std::filesystem::path& f) {
       fixtures::writeFile(f, fixtures::makeResourceFile({textResource(11, "Jawo")}));
       // The content is valid, but being read-only is enough for it to go unused, just like a
       // missing file.
       chmod(f.c_str(), 0444);
     }},
    {"not_a_resource_file",
     [](const std::filesystem::path& f) { fixtures::writeFile(f, Bytes(200, 'T')); }},
};

class UnusedTextFiles : public testing::TestWithParam<Unused> {};

TEST_P(UnusedTextFiles, LeaveEveryDefault) {
  TempDir dir;
  GetParam().prepare(dir / "TOVINSTL.RES");
  InDirectory here(dir.path());
  resetTexts();
  EXPECT_EQ(LOADTEXTRES(), 0);
  // Every slot from 0 to TEXTCOUNT - 1 must still equal its default.
  for (int n = 0; n < TEXTCOUNT; ++n) EXPECT_STREQ(textSlot(n), defaultText(n)) << n;
}

INSTANTIATE_TEST_SUITE_P(TextResources, UnusedTextFiles, testing::ValuesIn(UNUSED),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the whole run: the very first message and the menu already speak the file's texts.
TEST(TextResources, ReplaceTheStartMessageAndTheMenu) {
  TempDir empty;
  // This directory has no TOV.EXE, so the run stops at the first message; slot 5's replacement
  // appearing there shows the texts are loaded before the executable is looked for.
  fixtures::writeFile(empty / "TOVINSTL.RES",
                      fixtures::makeResourceFile({textResource(5, "Wo ist %s?\r\n")}));
  RunResult failed = runInstaller(empty.path(), {});
  EXPECT_EQ(failed.out, "Wo ist TOV.EXE?\r\n");

  Installation inst;
  fixtures::writeFile(inst.dir / "TOVINSTL.RES",
                      fixtures::makeResourceFile(
                          {textResource(PAGENAME, "LAUFZEIT"), textResource(17, "   Seite?")}));
  RunResult r = runInstaller(inst.dir.path(), {key::F9});
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(r.frames[0].text(9, 10, 8), "LAUFZEIT");
  EXPECT_EQ(r.frames[0].text(1, 25, 9), "   Seite?");
}

// Counts open descriptors through Linux's /proc/self/fd; the iterator's own descriptor is included
// in every count, so comparisons stay fair.
std::size_t openDescriptors() {
  return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                   std::filesystem::directory_iterator()));
}

TEST(TextResources, RunsOneAfterAnotherLeaveNoResourceFileOpen) {
  Installation inst;
  fixtures::writeFile(inst.dir / "TOV.RES", fixtures::makeResourceFile({}));
  fixtures::writeFile(inst.dir / "TOVINSTL.RES", fixtures::makeResourceFile({}));
  // A first run happens before measuring, so anything opened once and kept is not counted as a
  // leak.
  runInstaller(inst.dir.path(), {key::F9});
  std::size_t open = openDescriptors();
  for (int i = 0; i < 3; ++i) runInstaller(inst.dir.path(), {key::F9});
  EXPECT_EQ(openDescriptors(), open);

  // A run whose keys run out does not finish normally, which leaves RESOURCEFH open; resetRun must
  // close it and set it to -1, and fcntl failing on the saved number shows the descriptor is
  // really closed.
  RunResult r = runInstaller(inst.dir.path(), {});  // ends when its keys run out
  EXPECT_TRUE(r.ranOutOfKeys);
  int left = RESOURCEFH;
  ASSERT_GT(left, 0);
  resetRun();
  EXPECT_EQ(RESOURCEFH, -1);
  EXPECT_EQ(fcntl(left, F_GETFD), -1);
}

}  // namespace
}  // namespace tov::test
