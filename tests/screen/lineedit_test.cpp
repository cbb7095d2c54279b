// The line editor: typing, moving, inserting, overwriting and deleting in a field of
// underscores, with the preset text taken as typed keys.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/heap.h"
#include "harness.h"
#include "screen/lineedit.h"

namespace tov::test {
namespace {

// The field starts at column 10, row 5, and each of its cells must still carry FIELDATTR after the
// edit.
constexpr int COLUMN = 10, ROW = 5;
constexpr uint8_t FIELDATTR = 0x1E;

struct EditCase {
  const char* name;
  // max is the field's width and the most characters the text can hold.
  int16_t max;
  std::string preset;
  std::vector<KEYCODE> keys;  // Enter is added after them unless `endsItself`
  // returned is GETST's result, the length of the text it hands back.
  int16_t returned;
  std::string text;
  std::string field;           // the field's cells after Enter
  int cursorAt;                // where Enter found the cursor, from the field's first column
  CursorShape shapeAtLastKey;  // while the editor waited for its last key
  bool endsItself = false;     // the preset holds the Enter
};

// Each byte passes through uint8_t first, so bytes 0x80 and up become codes 128 to 255 rather than
// negative codes.
std::vector<KEYCODE> chars(std::string_view s) {
  std::vector<KEYCODE> k;
  for (char c : s) k.push_back(KEYCODE(uint8_t(c)));
  return k;
}

using key::Backspace, key::Delete, key::End, key::Esc, key::Home, key::Insert, key::Left,
    key::Right;
constexpr auto SMALL = CursorShape::Small, BIG = CursorShape::Big;

// clang-format off
const EditCase CASES[] = {
    {"preset_then_typed", 3, "42", chars("7"), 3, "427", "427", 3, SMALL},
    {"preset_longer_than_field_is_cut", 3, "1234", {}, 3, "123", "123", 3, SMALL},
    {"home_delete", 3, "12", {Home, Delete}, 1, "2", "2__", 0, SMALL},
    {"insert_mode_inserts", 3, "12", {Home, Insert, '9'}, 3, "912", "912", 1, BIG},
    {"insert_into_full_text_takes_nothing", 2, "12", {Home, Insert, '9'}, 2, "12", "12", 0, BIG},
    {"overwrite_by_default", 3, "12", {Home, '9'}, 2, "92", "92_", 1, SMALL},
    {"overwrite_works_in_a_full_text", 3, "abc", {Home, Right, 'x'}, 3, "axc", "axc", 2, SMALL},
    {"esc_clears", 3, "abc", {Esc}, 0, "", "___", 0, SMALL},
    {"esc_from_inside_the_text", 5, "abcd", {Left, Left, Esc}, 0, "", "_____", 0, SMALL},
    {"typing_after_esc", 4, "abcd", chars("\x1bxy"), 2, "xy", "xy__", 2, SMALL},
    {"backspace_at_start_does_nothing", 3, "ab", {Home, Backspace}, 2, "ab", "ab_", 0, SMALL},
    {"left_at_start_right_at_end", 3, "ab", {Right, Home, Left}, 2, "ab", "ab_", 0, SMALL},
    {"backspace_at_end", 3, "abc", {Backspace}, 2, "ab", "ab_", 2, SMALL},
    {"backspace_inside", 4, "abcd", {Left, Left, Backspace}, 3, "acd", "acd_", 1, SMALL},
    {"delete_at_end_does_nothing", 3, "abc", {Delete}, 3, "abc", "abc", 3, SMALL},
    {"delete_inside", 4, "abcd", {Home, Right, Delete}, 3, "acd", "acd_", 1, SMALL},
    {"insert_in_the_middle", 4, "ac", {Left, Insert, 'b'}, 3, "abc", "abc_", 2, BIG},
    {"end_after_home", 4, "abc", {Home, End, 'd'}, 4, "abcd", "abcd", 4, SMALL},
    {"full_text_takes_no_more", 2, "ab", chars("c"), 2, "ab", "ab", 2, SMALL},
    {"insert_twice_is_overwrite_again", 3, "ab", {Home, Insert, Insert, 'x'}, 2, "xb", "xb_", 1,
     SMALL},
    {"other_keys_change_nothing", 3, "ab",
     {key::F1, key::F10, key::Up, key::Down, key::Tab, key::PageUp, 0x0001, 0x001F}, 2, "ab",
     "ab_", 2, SMALL},
    {"codes_up_to_255_are_characters", 3, "", {0x00E0, 0x00FF}, 2, "\xE0\xFF", "\xE0\xFF_", 2,
     SMALL},
    {"preset_backspace_and_esc_act", 4, "ab\x08" "c\x1b" "de", {}, 2, "de", "de__", 2, SMALL},
    {"preset_carriage_return_ends", 3, "12\r9", {}, 2, "12", "12_", 2, SMALL, true},
    {"empty_enter", 3, "", {}, 0, "", "___", 0, SMALL},
};
// clang-format on

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditor : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, EndsWithTheTextOnScreenAndTheSmallCursor) {
  const EditCase& c = GetParam();
  Session s;
  // Enter is queued last unless the preset's own carriage return ends the edit.
  for (KEYCODE k : c.keys) s.keys.push(k);
  if (!c.endsItself) s.keys.push(key::Enter);
  moveTo(COLUMN, ROW);
  setAttribute(FIELDATTR);
  std::array<char, 16> result;
  // The '#' fill shows a missing terminator, because std::string(result.data()) would then read on
  // into the '#'s.
  result.fill('#');

  // For preset_then_typed, the preset "42" is taken as keys, then 7 and Enter follow, so GETST
  // returns 3 and writes the zero-terminated "427".
  int16_t n = GETST(c.max, c.preset, result);

  EXPECT_EQ(n, c.returned);
  EXPECT_EQ(std::string(result.data()), c.text);
  // An empty queue shows the editor read each key up to Enter and none after it.
  EXPECT_TRUE(s.keys.keys.empty()) << "every key was read, none past Enter";
  Frame now = snapshot();
  // Unused field cells show underscores; Home then Delete on "12" leaves "2__".
  EXPECT_EQ(now.text(COLUMN, ROW, c.max), c.field);
  for (int i = 0; i < c.max; ++i) EXPECT_EQ(now.attr(COLUMN + i, ROW), FIELDATTR);
  // The cell just right of the field stays blank.
  EXPECT_EQ(now.text(COLUMN + c.max, ROW, 1), " ") << "nothing drawn behind the field";
  EXPECT_EQ(cursor().column, COLUMN + c.cursorAt);
  EXPECT_EQ(cursor().row, ROW);
  // Whatever shape Insert gave the cursor, the editor leaves the small one behind.
  EXPECT_EQ(cursor().shape, CursorShape::Small);
  if (!c.endsItself) {
    // This is the screen the harness recorded when the editor asked for its last key, so the
    // cursor shape and field contents are checked while editing is still going on.
    const Frame& waiting = s.keys.lastFrame();
    EXPECT_EQ(waiting.cursor.shape, c.shapeAtLastKey);
    EXPECT_TRUE(waiting.cursor.visible);
    EXPECT_EQ(waiting.cursor.column, COLUMN + c.cursorAt) << "screen cursor follows the text";
    EXPECT_EQ(waiting.text(COLUMN, ROW, c.max), c.field) << "the screen agrees before Enter";
  }
}

// Each instance is named after its case name.
INSTANTIATE_TEST_SUITE_P(Keys, LineEditor, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditorStart, OpensShowingThePresetWithTheCursorBehindIt) {
  Session s;
  s.keys.push(key::Enter);
  moveTo(COLUMN, ROW);
  std::array<char, 8> result{};
  GETST(3, "42", result);
  // The first recorded frame is the screen at the first key read: "42" drawn with the cursor at
  // column 12, right after it.
  const Frame& first = s.keys.frames.front();
  EXPECT_EQ(first.text(COLUMN, ROW, 3), "42_");
  EXPECT_EQ(first.cursor.column, COLUMN + 2);
  EXPECT_EQ(first.cursor.shape, CursorShape::Small);
}

TEST(LineEditorStart, WithoutItsWorkBufferReturnsMinusOneAndDrawsNothing) {
  Session s;
  moveTo(COLUMN, ROW);
  BIG_CURSOR();
  Frame before = snapshot();
  std::array<char, 8> result;
  result.fill('#');
  // With its work buffer's allocation failing, GETST returns -1, writes only the terminator, reads
  // no key and leaves the screen and the big cursor as they were.
  failAllocation(1);
  int16_t n = GETST(3, "42", result);
  failAllocation(0);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(result[0], '\0');
  EXPECT_TRUE(s.keys.frames.empty()) << "no key was read";
  EXPECT_EQ(snapshot().cells, before.cells);
  EXPECT_EQ(cursor().shape, CursorShape::Big);
}

TEST(LineEditorStart, NeverWritesPastTheCallersBuffer) {
  Session s;
  for (KEYCODE k : chars("abcdef")) s.keys.push(k);
  s.keys.push(key::Enter);
  moveTo(COLUMN, ROW);
  std::array<char, 8> buffer;
  buffer.fill('#');
  // Only four chars are passed, so three letters plus the terminator fill them although max is 10;
  // bytes 4 to 7 must keep their '#'.
  int16_t n = GETST(10, "", std::span(buffer).first(4));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(buffer.data()), "abc");
  EXPECT_EQ(std::string(buffer.begin() + 4, buffer.end()), "####");
}

}  // namespace
}  // namespace tov::test
