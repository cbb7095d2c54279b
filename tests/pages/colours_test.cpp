// The colour editor: the box it draws, the steps of its keys, and the page beneath it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/heap.h"
#include "harness.h"
#include "pages/colours.h"
#include "screen/cells.h"

namespace tov::test {
namespace {

// normal, inverse, bright, dim: block bytes 12 to 15.
using Attrs = std::array<uint8_t, 4>;
// Attribute bytes of the preset, in Attrs order. The CASES table shows how F5 steps it: 0x1E
// becomes 0x2E, while the inverse copy's low nibble moves instead, so 0x71 becomes 0x72.
constexpr Attrs PRESET = {0x1E, 0x71, 0x1F, 0x1B};

// Writes the four bytes from cfg::NORMALATTR on, in the array's order. attrs() reads them back by
// their named offsets, so the two agree only while those offsets follow normal, inverse, bright,
// dim.
void setAttrs(const Attrs& a) {
  for (std::size_t i = 0; i < 4; ++i) THECONFIG[cfg::NORMALATTR + i] = a[i];
}
Attrs attrs() {
  return {THECONFIG[cfg::NORMALATTR], THECONFIG[cfg::INVERSEATTR], THECONFIG[cfg::BRIGHTATTR],
          THECONFIG[cfg::DIMATTR]};
}

// A screen in which every cell differs from its neighbours, so that any cell put back
// wrongly shows.
void fillPattern() {
  // Cells are byte pairs: a character and then its attribute.
  auto& cells = cellMemory();
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    // The characters cycle through 90 values from '!' and the attributes through 1 to 251, so
    // neighbouring cells never match and no attribute is 0. For example, cell 0 is '!' with
    // attribute 1 and cell 1 is '"' with attribute 2.
    cells[i] = uint8_t('!' + (i / 2) % 90);
    cells[i + 1] = uint8_t((i / 2) % 251 + 1);
  }
}

std::vector<KEYCODE> times(KEYCODE k, int n) { return std::vector<KEYCODE>(std::size_t(n), k); }

struct ColourCase {
  const char* name;
  Attrs start;
  std::vector<KEYCODE> keys;  // the last one ends the editor
  Attrs end;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// Lets a case write times(F5, 8) + F10, which is eight F5 presses and then the key that ends the
// editor.
std::vector<KEYCODE> operator+(std::vector<KEYCODE> a, KEYCODE b) {
  a.push_back(b);
  return a;
}

using key::F1, key::F2, key::F3, key::F4, key::F5, key::F9, key::F10;

// The round-trip cases hold each step's cycle length. F5 and F3 come back after 8 presses, and F1,
// F2 and F4 after 16. In the blink cases, the 0x80 bit survives the step.
const ColourCase CASES[] = {
    {"f5_moves_the_background", PRESET, {F5, F10}, {0x2E, 0x72, 0x2F, 0x2B}},
    {"f1_normal_foreground", PRESET, {F1, F10}, {0x1F, 0x71, 0x1F, 0x1B}},
    {"f1_twice_wraps_to_0", PRESET, {F1, F1, F10}, {0x10, 0x71, 0x1F, 0x1B}},
    {"f2_bright_foreground", PRESET, {F2, F10}, {0x1E, 0x71, 0x10, 0x1B}},
    {"f3_inverse_background_wraps", PRESET, {F3, F10}, {0x1E, 0x01, 0x1F, 0x1B}},
    {"f4_dim_foreground", PRESET, {F4, F10}, {0x1E, 0x71, 0x1F, 0x1C}},
    {"f5_eight_times_round", PRESET, times(F5, 8) + F10, PRESET},
    {"f1_sixteen_times_round", PRESET, times(F1, 16) + F10, PRESET},
    {"f2_sixteen_times_round", PRESET, times(F2, 16) + F10, PRESET},
    {"f4_sixteen_times_round", PRESET, times(F4, 16) + F10, PRESET},
    {"f3_eight_times_round", PRESET, times(F3, 8) + F10, PRESET},
    {"blink_kept_by_f1", {0x8F, 0x70, 0x0F, 0x01}, {F1, F10}, {0x80, 0x70, 0x0F, 0x01}},
    {"blink_kept_by_f5", {0x8F, 0xF7, 0x0F, 0x01}, {F5, F10}, {0x9F, 0xF0, 0x1F, 0x11}},
    {"f9_keeps_the_block", PRESET, {F1, F2, F3, F4, F5, F9}, PRESET},
    {"other_keys_change_nothing",
     PRESET,
     {key::Enter, key::Esc, 'a', key::F6, key::Up, F10},
     PRESET},
};

class ColourEditor : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourEditor, StepsTheCopiesAndPutsThePageBack) {
  const ColourCase& c = GetParam();
  Session s;
  THECONFIG = fixtures::demoBlock();
  setAttrs(c.start);
  CONFIGBLOCK before = THECONFIG;
  fillPattern();
  CellMemory page = cellMemory();
  // Queues every key before the call, because EDITCOLOURS reads them itself until it ends.
  for (KEYCODE k : c.keys) s.keys.push(k);

  EDITCOLOURS();

  // An empty queue proves the editor stopped on the last key and not earlier.
  EXPECT_TRUE(s.keys.keys.empty());
  EXPECT_EQ(attrs(), c.end);
  for (std::size_t i = 0; i < BLOCKSIZE; ++i) {
    bool attribute = i >= cfg::NORMALATTR && i <= cfg::DIMATTR;
    ASSERT_EQ(THECONFIG[i], attribute ? THECONFIG[i] : before[i]) << i;
  }
  // The editor must restore the page it covered to the byte, so any misplaced cell of the pattern
  // fails this check.
  EXPECT_EQ(cellMemory(), page) << "every cell is the page's again";
  EXPECT_FALSE(cursor().visible);
  EXPECT_EQ(currentAttribute(), 7);
}

INSTANTIATE_TEST_SUITE_P(Keys, ColourEditor, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// frames[0] is the first frame recorded, before F5 takes effect. It still shows the preset
// attributes.
TEST(ColourEditorBox, DrawsFrameHelpAndSamplesInsideItsRectangle) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  setAttrs(PRESET);
  fillPattern();
  CellMemory page = cellMemory();
  s.keys.push({F5, F9});
  EDITCOLOURS();
  const Frame& f = s.keys.frames[0];

  auto cellIs = [&](int column, int row, uint8_t ch, uint8_t attr) {
    EXPECT_EQ(f.text(column, row, 1), std::string(1, char(ch))) << column << "," << row;
    EXPECT_EQ(f.attr(column, row), attr) << column << "," << row;
  };
  // The frame's four corners and its edges all use attribute 7, on columns 15 to 65 and rows 5 to
  // 20.
  cellIs(15, 5, 0xDA, 7);
  cellIs(65, 5, 0xBF, 7);
  cellIs(15, 20, 0xC0, 7);
  cellIs(65, 20, 0xD9, 7);
  for (int column = 16; column <= 64; ++column) {
    cellIs(column, 5, 0xC4, 7);
    cellIs(column, 20, 0xC4, 7);
  }
  for (int row = 6; row <= 19; ++row) {
    cellIs(15, row, 0xB3, 7);
    cellIs(65, row, 0xB3, 7);
  }
  const char* samples[] = {"  Normal text - menu items and file names    ",
                           "  Bright text - borders                      ",
                           " Inverse text - boxes and selectors          ",
                           "     Dim text - messages and directory names "};
  // The order of the samples is normal, bright, inverse, dim, which differs from the Attrs order.
  const uint8_t sampleAttrs[] = {0x1E, 0x1F, 0x71, 0x1B};
  for (int i = 0; i < 4; ++i) {
    // Each sample row is 49 characters: a space, the 45-character sample and three spaces. Only
    // columns 17 to 61, the sample itself, carry the sample's attribute.
    EXPECT_EQ(f.text(16, 6 + i, 49), std::string(" ").append(samples[i]).append("   "));
    for (int column = 17; column <= 61; ++column) ASSERT_EQ(f.attr(column, 6 + i), sampleAttrs[i]);
  }
  for (int row = 10; row <= 12; ++row) EXPECT_EQ(f.text(16, row, 49), std::string(49, ' '));
  const char* help[] = {"F1 to change the normal colour",
                        "F2 to change the bright colour",
                        "F3 to change the inverse colour",
                        "F4 to change the dim colour",
                        "F5 to change the background colour",
                        "F9 to abandon colours",
                        "F10 to use these colours"};
  for (int i = 0; i < 7; ++i) {
    std::string expected = std::string(" ").append(help[i]);
    expected.resize(49, ' ');
    EXPECT_EQ(f.text(16, 13 + i, 49), expected);
    for (int column = 16; column <= 64; ++column) ASSERT_EQ(f.attr(column, 13 + i), 7);
  }
  // Outside the rectangle nothing changed.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // Skips the box's rectangle, rows 5 to 20 and columns 15 to 65, so every other cell,
      // character and attribute alike, must match the saved page.
      if (row >= 5 && row <= 20 && column >= 15 && column <= 65) continue;
      std::size_t at = cellOffset(column, row);
      ASSERT_EQ(f.cells[at], page[at]);
      ASSERT_EQ(f.cells[at + 1], page[at + 1]);
    }
  EXPECT_FALSE(f.cursor.visible);

  // After F5 the samples show the new background; only the samples changed.
  const Frame& after = s.keys.frames[1];
  // This is PRESET after one F5, in sample order: normal 0x1E becomes 0x2E, bright 0x2F, inverse
  // 0x72 and dim 0x2B.
  const uint8_t stepped[] = {0x2E, 0x2F, 0x72, 0x2B};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.attr(17, 6 + i), stepped[i]);
  // The blank rows, the help and the bottom edge are unchanged by the redraw.
  for (int row = 10; row <= 20; ++row) EXPECT_EQ(after.row(row), f.row(row));
}

TEST(ColourEditorBox, OtherKeysOnlyRedrawTheSamples) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  s.keys.push({key::Enter, 'q', key::F10});
  EDITCOLOURS();
  // Each of the three keys yields one frame. Enter and 'q' produce frames identical to the first.
  ASSERT_EQ(s.keys.frames.size(), 3u);
  EXPECT_EQ(s.keys.frames[1].cells, s.keys.frames[0].cells);
  EXPECT_EQ(s.keys.frames[2].cells, s.keys.frames[0].cells);
}

TEST(ColourEditorBox, WithoutMemoryForThePageDoesNothing) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  CONFIGBLOCK before = THECONFIG;
  fillPattern();
  CellMemory page = cellMemory();
  // The editor must return before drawing or reading a key, so it records no frame and leaves both
  // screen and block as they were.
  failAllocation(1);
  EDITCOLOURS();  // reads no key: the empty script would throw
  failAllocation(0);
  EXPECT_TRUE(s.keys.frames.empty());
  EXPECT_EQ(cellMemory(), page);
  EXPECT_EQ(THECONFIG, before);
}

}  // namespace
}  // namespace tov::test
