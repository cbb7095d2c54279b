// The run-time defaults page: every kind of field, the application path, the colour
// editor's key and a change that reaches TOV.EXE.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "core/bytes.h"
#include "core/dospath.h"
#include "core/heap.h"
#include "core/texts.h"
#include "pages/fieldtables.h"
#include "pages/runtime.h"
#include "pagetest.h"
#include "run/run.h"

namespace tov::test {
namespace {

using key::Enter, key::Esc;

// The preset bytes as 4-byte strings, so they compare directly with readText, which returns all
// four colour bytes.
const std::string COLOUR(reinterpret_cast<const char*>(COLOURPRESET.data()), 4);
const std::string MONO(reinterpret_cast<const char*>(MONOPRESET.data()), 4);
// A set that matches neither preset, which the page shows as CUSTOM.
const std::string CUSTOM = "\x1E\x71\x1F\x1C";
// "C:\" is 3 characters and the 57 letters make 60, more than the 48 the editor shows.
const std::string LONGPATH = "C:\\" + std::string(57, 'A');  // 60 characters

// Gamma is stored in hundredths: "1.05" becomes 105 and "1.15" becomes exactly 115. It must lie
// between 0.20 and 2.00, so 0.19, 2.5 and 656 ring. Memory overhead takes 16 to 256; four stored
// digits open in the editor cut to three, so Enter, Enter turns 1000 into 100. The PostScript
// switch expects each word's complement: 1 becomes 0xFFFE, and 0xFFFF becomes 0. The path is
// upper-cased and gets a closing backslash. The drive map is upper-cased, and 27 stored characters
// come back as 26.
const FieldCase RUNTIME_CASES[] = {
    {"colours_colour_to_mono", 0, T(COLOUR), {Enter}, T(MONO), " MONOCHROME"},
    {"colours_mono_to_colour", 0, T(MONO), {Enter}, T(COLOUR), " COLOUR    "},
    {"colours_custom_shown", 0, T(CUSTOM), {}, T(CUSTOM), " CUSTOM    "},
    {"colours_custom_to_colour", 0, T(CUSTOM), {Enter}, T(COLOUR), " COLOUR    "},
    {"memory_type_5_to_1", 1, W(5), {Enter}, W(1), " VIRTUAL             "},
    {"memory_type_3_to_4", 1, W(3), {Enter}, W(4), " EXTENDED OR VIRTUAL "},
    {"memory_type_above_5_to_1", 1, W(9), {Enter}, W(1), " VIRTUAL             "},
    {"memory_type_negative_climbs", 1, W(-2), {Enter}, W(-1), ""},
    {"display_type_ega_to_vga", 2, W(3), {Enter}, W(2), " VGA                "},
    {"display_type_svga_to_auto", 2, W(255), {Enter}, W(0), " AUTODETECT         "},
    {"display_type_vga_to_hercules", 2, W(2), {Enter}, W(7), " HERCULES           "},
    {"display_type_cycle_of_six", 2, W(1), repeat(Enter, 6), W(1), " CGA                "},
    {"display_type_unknown_kept", 2, W(4), {Enter}, W(4), ""},
    {"printer_port_lpt3_to_lpt1", 3, W(2), {Enter}, W(0), " LPT1 "},
    {"printer_port_unknown_kept", 3, W(5), {Enter}, W(5), ""},
    {"overhead_16", 4, W(64), entry("16"), W(16), " 16"},
    {"overhead_256", 4, W(64), entry("256"), W(256), " 256"},
    {"overhead_15_rings", 4, W(64), entry("15"), W(64), " 64", true},
    {"overhead_257_rings", 4, W(64), entry("257"), W(64), " 64", true},
    {"overhead_abc_rings", 4, W(64), entry("abc"), W(64), " 64", true},
    {"overhead_four_digits_cut_to_three", 4, W(1000), {Enter, Enter}, W(100), " 100"},
    {"overhead_shown_unsigned", 4, W(0xFFFF), {}, W(0xFFFF), " 65535"},
    {"overhead_empty_entry_keeps", 4, W(64), entry(""), W(64), " 64"},
    {"postscript_1_to_fffe", 5, W(1), {Enter}, W(0xFFFE), " ON "},
    {"postscript_0_to_ffff", 5, W(0), {Enter}, W(0xFFFF), " ON "},
    {"postscript_ffff_to_0", 5, W(0xFFFF), {Enter}, W(0), " OFF"},
    {"print_dither_6_to_0", 6, W(6), {Enter}, W(0), " BAYER                "},
    {"print_dither_above_6_to_0", 6, W(10), {Enter}, W(0), " BAYER                "},
    {"print_dither_2_to_3", 6, W(2), {Enter}, W(3), " BURKES UNIDIRECTIONAL"},
    {"orientation_0_to_1", 7, W(0), {Enter}, W(1), " PORTRAIT "},
    {"orientation_unknown_kept", 7, W(2), {Enter}, W(2), ""},
    {"brightness_minus_1", 8, W(100), entry("-1"), W(-1), " -1"},
    {"brightness_0", 8, W(100), entry("0"), W(0), " 0"},
    {"brightness_minus_2_rings", 8, W(100), entry("-2"), W(100), " 100", true},
    {"brightness_abc_stores_0", 8, W(100), entry("abc"), W(0), " 0"},
    {"contrast_256", 9, W(120), entry("256"), W(256), " 256"},
    {"print_filenames_off", 10, W(0x0105), {Enter}, W(0x0104), " OFF"},
    {"print_dates_on", 11, W(0x0105), {Enter}, W(0x0107), " ON "},
    {"print_resolution_on", 14, W(0x0105), {Enter}, W(0x0115), " ON "},
    {"gamma_1_05", 15, W(100), entry("1.05"), W(105), " 1.05    "},
    {"gamma_0_2", 15, W(100), entry("0.2"), W(20), " 0.20    "},
    {"gamma_2", 15, W(100), entry("2"), W(200), " 2.00    "},
    {"gamma_2_5_rings", 15, W(100), entry("2.5"), W(100), " 1.00    ", true},
    {"gamma_0_19_rings", 15, W(100), entry("0.19"), W(100), " 1.00    ", true},
    {"gamma_656_rings", 15, W(100), entry("656"), W(100), " 1.00    ", true},
    {"gamma_enter_at_once_keeps", 15, W(105), {Enter, Enter}, W(105), " 1.05    "},
    {"gamma_typed_decimal_is_exact", 15, W(100), entry("1.15"), W(115), " 1.15    "},
    {"gamma_0_29_is_exact", 15, W(100), entry("0.29"), W(29), " 0.29    "},
    {"gamma_nan_rings", 15, W(100), entry("nan"), W(100), " 1.00    ", true},
    {"gamma_huge_rings", 15, W(100), entry("9e99"), W(100), " 1.00    ", true},
    {"gamma_empty_keeps", 15, W(105), entry(""), W(105), " 1.05    "},
    {"gamma_negative_shown_with_its_sign", 15, W(-105), {}, W(-105), " -1.05    "},
    {"underbars_2_to_3_still_on", 16, W(2), {Enter}, W(3), " ON "},
    {"underbars_3_to_2", 16, W(3), {Enter}, W(2), " ON "},
    {"underbars_1_to_0", 16, W(1), {Enter}, W(0), " OFF"},
    {"prompt_0_to_1", 17, W(0), {Enter}, W(1), " ON "},
    {"view_res_4_to_0", 18, W(4), {Enter}, W(0), " UNLIMITED   "},
    {"view_res_1_to_2", 18, W(1), {Enter}, W(2), " 800 X 600   "},
    {"view_res_outside_shows_nothing", 18, W(7), {Enter}, W(7), ""},
    {"view_res_ffff_shows_nothing", 18, W(0xFFFF), {Enter}, W(0xFFFF), ""},
    {"path_upper_case_and_backslash", 19, T("C:\\TOV\\"), entry("c:\\tov"), T("C:\\TOV\\"),
     " C:\\TOV\\"},
    {"path_backslash_kept", 19, T("C:\\TOV\\"), entry("d:\\img\\"), T("D:\\IMG\\"), " D:\\IMG\\"},
    {"path_empty_entry_empties", 19, T("C:\\TOV\\"), entry(""), T(""), " "},
    {"path_long_cut_to_48",
     19,
     T(LONGPATH),
     {Enter, Enter},
     T(LONGPATH.substr(0, 48) + "\\"),
     " " + LONGPATH.substr(0, 48) + "\\"},
    {"drive_map_upper_case", 20, T("CDE"), entry("abc"), T("ABC"), " ABC"},
    {"drive_map_empty_keeps", 20, T("CDE"), entry(""), T("CDE"), " CDE"},
    {"drive_map_full_field_cut_to_26",
     20,
     T("ABCDEFGHIJKLMNOPQRSTUVWXYZ!"),
     {Enter, Enter},
     T("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
     " ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
};

class RuntimeField : public testing::TestWithParam<FieldCase> {};

// The row's field index doubles as the number of Down presses taken on the run-time page.
TEST_P(RuntimeField, HoldsShowsAndRingsAsExpected) { checkFieldCase(Page::Runtime, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fields, RuntimeField, testing::ValuesIn(RUNTIME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a locale that writes decimals with a comma (where atof would read 1.50 as 1), the
// gamma field still shows and takes a point.
TEST(RuntimePage, GammaKeepsItsPointUnderACommaDecimalLocale) {
  // The name is copied at once, because a later setlocale call may overwrite the string the first
  // call returned.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup.sh makes it";
  // Reruns every gamma row of the table, field 15, under the comma locale.
  for (const FieldCase& c : RUNTIME_CASES) {
    if (c.field != 15) continue;
    SCOPED_TRACE(c.name);
    checkFieldCase(Page::Runtime, c);
  }
  // "1.50" and "0.80" are the inputs a comma-reading atof would stop at the point, giving 1 and 0.
  checkFieldCase(Page::Runtime, {"gamma_1_50", 15, W(100), entry("1.50"), W(150), " 1.50    "});
  checkFieldCase(Page::Runtime, {"gamma_0_80", 15, W(100), entry("0.80"), W(80), " 0.80    "});
  std::setlocale(LC_ALL, saved.c_str());
}

// The number editor opens at column 32 whatever the label, in the small cursor, with
// the old value as its text.
TEST(RuntimePage, LongerLabelPushesTheValueButNotTheEditor) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  const char* label = "Memory overhead in kilobytes, please:";
  // A 37-character label replaces field 4's slot; it is longer than the usual 27.
  std::snprintf(INSTEXTOBJECT[FIELDSLABEL + 4].text, FIXEDSLOTSIZE, "%s", label);
  // Four Downs reach memory overhead, Enter opens the editor, Insert switches the cursor shape and
  // Esc clears the old text before "100" is typed.
  s.keys.push({key::Down, key::Down, key::Down, key::Down, Enter, key::Insert, Esc});
  for (KEYCODE k : chars("100")) s.keys.push(k);
  s.keys.push({Enter, key::F10});
  EDITRUNTIME();

  // Frame 4 is read at Enter, so it still shows the page. Frame 5 is read at Insert and shows the
  // editor just opened.
  const Frame& onPage = s.keys.frames[4];
  EXPECT_EQ(onPage.row(6), pad(std::string("   ") + label + " 64"));
  const Frame& editing = s.keys.frames[5];
  // The editor starts at column 32 no matter how far the long label pushed the value, and the
  // cursor sits after "64", at column 32 + 2.
  EXPECT_EQ(editing.text(32, 6, 3), "64_");
  EXPECT_EQ(editing.cursor.column, 34);
  EXPECT_EQ(editing.cursor.row, 6);
  EXPECT_TRUE(editing.cursor.visible);
  EXPECT_EQ(editing.cursor.shape, CursorShape::Small);
  // Frame 6 is read at Esc, after Insert has switched the cursor from small to big.
  EXPECT_EQ(s.keys.frames[6].cursor.shape, CursorShape::Big) << "Insert";
  EXPECT_EQ(configWord(cfg::MEMORYOVERHEAD), 100);
  EXPECT_EQ(s.keys.lastFrame().row(6), pad(std::string("   ") + label + " 100"));
}

TEST(RuntimePage, LongValuesStayInTheirRow) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  // A path of 3 + 70 characters. The row shows a blank and the first 49 characters, since 3 + 27 +
  // 1 + 49 fills the 80 columns.
  std::string path = std::string("C:\\").append(70, 'P');
  // Copies the path together with its NUL, 74 bytes.
  std::memcpy(&THECONFIG[cfg::APPPATH], path.c_str(), path.size() + 1);
  // End moves to the drive map and Up moves to the path, so the frames show the path row both with
  // and without the highlight.
  s.keys.push({key::End, key::Up, key::F10});  // current on the path, then back
  EDITRUNTIME();
  for (const Frame& f : s.keys.frames) {
    EXPECT_EQ(f.row(21),
              fieldRow("          Application path:", std::string(" ").append(path, 0, 49)));
    EXPECT_EQ(f.row(22), fieldRow("                 Drive map:", " CDE"));
  }
}

TEST(RuntimePage, EditorThatCannotStartChangesNothing) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  CONFIGBLOCK before = THECONFIG;
  // End and Up land on the application path, and Enter there would open the text editor.
  s.keys.push({key::End, key::Up, Enter, key::F10});  // on the application path
  failAllAllocations();
  EDITRUNTIME();
  failAllocation(0);
  // When allocation fails, the editor does not start. The block stays as it was and the bell does
  // not ring.
  EXPECT_EQ(THECONFIG, before);
  EXPECT_EQ(s.keys.bells, 0);
}

// F1 opens the colour editor on "Screen colours:" only; the page comes back beneath it.
TEST(RuntimePage, F1OpensTheColourEditorOnlyOnScreenColours) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  // F1 opens the colour editor, the second F1 is handled by the editor and F10 keeps the edit.
  // Then Down, then F1 on Memory type, which does nothing. Then Up, and Enter on Screen colours,
  // which turns the custom set into COLOUR. The final F10 ends the page.
  s.keys.push({key::F1, key::F1, key::F10,  // editor: normal foreground + 1, keep
               key::Down, key::F1, key::Up, Enter, key::F10});
  EDITRUNTIME();
  const auto& frames = s.keys.frames;
  // Eight keys, and one frame for each key read.
  ASSERT_EQ(frames.size(), 8u);
  // Frame 1 is read by the editor and shows its 51-column box edge on row 5, starting at column
  // 15.
  EXPECT_EQ(frames[1].row(5).substr(14, 51), std::string("\xDA").append(49, '\xC4').append("\xBF"));
  // Frame 3 is read at Down, after the editor has closed. Row 2 now says CUSTOM, and every other
  // row matches the page as first drawn.
  EXPECT_EQ(frames[3].row(2), fieldRow("            Screen colours:", " CUSTOM    "));
  for (int row = 3; row <= 25; ++row)
    EXPECT_EQ(frames[3].row(row), frames[0].row(row)) << "page restored, row " << row;
  EXPECT_EQ(frames[4].attr(4, 3), 112);
  // Frame 5 is read at Up, after F1 on Memory type, and must match frame 4 cell for cell.
  EXPECT_EQ(frames[5].cells, frames[4].cells) << "F1 on \"Memory type:\" does nothing";
  // Frame 7 is read at the final F10, after Enter has turned CUSTOM into COLOUR.
  EXPECT_EQ(frames[7].row(2), fieldRow("            Screen colours:", " COLOUR    "));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&THECONFIG[cfg::NORMALATTR]), 4),
            std::string(reinterpret_cast<const char*>(COLOURPRESET.data()), 4));
}

TEST(RuntimePage, ColourEditorAbandonedLeavesThePageAsItWas) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  s.keys.push({key::F1, key::F5, key::F2, key::F9, key::F10});
  EDITRUNTIME();
  const auto& frames = s.keys.frames;
  // Five keys give five frames. The editor has closed by the time F10 is read, because no key is
  // left for the page otherwise.
  ASSERT_EQ(frames.size(), 5u);
  // The page frame read at F10 matches the first frame, so nothing done in the editor changed the
  // screen or the colours.
  EXPECT_EQ(frames[4].cells, frames[0].cells);
  EXPECT_FALSE(frames[4].cursor.visible);
}

// Enter on "Display type:", F10 on the page and F10 at the menu change exactly that word
// in TOV.EXE.
TEST(RuntimePage, ChangeReachesTovExeOnSave) {
  Installation inst;
  RunResult r =
      runInstaller(inst.dir.path(), {key::F1, key::Down, key::Down, Enter, key::F10, key::F10});
  ASSERT_FALSE(r.ranOutOfKeys);
  EXPECT_EQ(r.out, "TOV.EXE updated.\r\n");
  // The expected file is the same block placed at BLOCKOFFSET, with only the display-type word
  // changed.
  fixtures::Bytes expected = fixtures::makeExecutable(inst.block);
  putLe16(&expected[std::size_t(BLOCKOFFSET) + cfg::DISPLAYTYPE], 7);  // VGA -> HERCULES
  EXPECT_EQ(inst.exeBytes(), expected);
}

// An empty application path takes the current directory when the page opens.
class AppPathFill : public testing::Test {
 protected:
  // A demo block for tests that run the page without openPageIn, such as StoredPathIsLeftAlone.
  void SetUp() override { THECONFIG = fixtures::demoBlock(); }
  // Runs the page with dir as the current directory and the whole path field zeroed, ends it with
  // F10, and returns what the field then holds.
  std::string openPageIn(const std::filesystem::path& dir) {
    InDirectory here(dir);
    THECONFIG = fixtures::demoBlock();
    std::memset(&THECONFIG[cfg::APPPATH], 0, cfg::APPPATHSIZE);
    s.keys.push(key::F10);
    EDITRUNTIME();
    return readText(FIELDS[19], THECONFIG);
  }
  Session s;
  TempDir tmp;
};

TEST_F(AppPathFill, TakesTheDirectoryWithAClosingBackslash) {
  // The expected directory is derived from the canonical path, the same resolved form a
  // current-directory lookup returns.
  std::string dir = dosPath(std::filesystem::canonical(tmp.path()).native());
  EXPECT_EQ(openPageIn(tmp.path()), dir + "\\");
  EXPECT_EQ(s.keys.lastFrame().row(21), fieldRow("          Application path:", " " + dir + "\\"));
}

// The root maps to "C:\", which already ends in a backslash, so none is added.
TEST_F(AppPathFill, RootGetsNoSecondBackslash) { EXPECT_EQ(openPageIn("/"), "C:\\"); }

TEST_F(AppPathFill, PathThatFillsTheFieldExactlyIsTaken) {
  std::string base = dosPath(std::filesystem::canonical(tmp.path()).native());
  // base + "\" + name + "\" and the NUL make 80 bytes.
  std::size_t nameLength = cfg::APPPATHSIZE - 1 - base.size() - 2;
  ASSERT_GT(nameLength, 0u);
  auto dir = tmp.path() / std::string(nameLength, 'd');
  std::filesystem::create_directory(dir);
  std::string path = openPageIn(dir);
  EXPECT_EQ(path.size(), cfg::APPPATHSIZE - 1);
  EXPECT_EQ(path, base + "\\" + std::string(nameLength, 'd') + "\\");
}

TEST_F(AppPathFill, DeepDirectoryLeavesThePathEmptyAndTheFieldWhole) {
  std::string base = dosPath(std::filesystem::canonical(tmp.path()).native());
  // One character more needs 81 bytes, and the extra directories lengthen the path further still.
  std::size_t nameLength = cfg::APPPATHSIZE - 1 - base.size() - 2 + 1;  // one too many
  auto dir = tmp.path() / std::string(nameLength, 'd') / "deeper" / "and deeper still";
  std::filesystem::create_directories(dir);
  CONFIGBLOCK before = fixtures::demoBlock();
  EXPECT_EQ(openPageIn(dir), "");
  // Every byte after the field must be unchanged, so the page left the path empty and wrote
  // nothing past the field.
  for (std::size_t i = cfg::APPPATH + cfg::APPPATHSIZE; i < BLOCKSIZE; ++i)
    ASSERT_EQ(THECONFIG[i], before[i]) << "byte " << i << " behind the field";
  EXPECT_EQ(s.keys.lastFrame().row(21), fieldRow("          Application path:", " "));
}

TEST_F(AppPathFill, StoredPathIsLeftAlone) {
  InDirectory here(tmp.path());
  s.keys.push(key::F10);
  EDITRUNTIME();
  // A stored path is kept even though the current directory is somewhere else.
  EXPECT_EQ(readText(FIELDS[19], THECONFIG), "C:\\TOV\\");
}

struct DosPathCase {
  const char* unix;
  const char* dos;
};

class DosPath : public testing::TestWithParam<DosPathCase> {};

TEST_P(DosPath, MapsTheTreeOntoDriveC) { EXPECT_EQ(dosPath(GetParam().unix), GetParam().dos); }

// Doubled and trailing slashes collapse, "//" maps to "C:\", and spaces and letter case are kept.
INSTANTIATE_TEST_SUITE_P(Paths, DosPath,
                         testing::Values(DosPathCase{"/", "C:\\"},
                                         DosPathCase{"/home/tov", "C:\\home\\tov"},
                                         DosPathCase{"/a//b/", "C:\\a\\b"},
                                         DosPathCase{"//", "C:\\"},
                                         DosPathCase{"/x y/Z.dir", "C:\\x y\\Z.dir"}));

}  // namespace
}  // namespace tov::test
