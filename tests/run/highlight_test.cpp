// Where the hidden cursor rests: on the first cell of the highlight, so that a screen
// reader or a braille display, which follow the terminal's cursor, follow the highlight.
#include <gtest/gtest.h>

#include "demo.h"
#include "harness.h"

namespace tov::test {
namespace {

struct ParkCase {
  const char* name;
  std::vector<KEYCODE> keys;  // from the menu; the screen after the last one is looked at
  int column, row;            // the first cell of the highlight
};

const ParkCase PARKED[] = {
    {"runtime_first_field", {key::F1}, 4, 2},
    {"runtime_after_down", {key::F1, key::Down, key::Down}, 4, 4},
    {"runtime_last_field", {key::F1, key::End}, 4, 22},
    {"runtime_after_the_colour_box", {key::F1, key::F1, key::F9}, 4, 2},
    {"formats_first_field", {key::F2}, 4, 2},
    {"formats_after_up", {key::F2, key::Up}, 4, 24},
    {"display_driver", {key::F3, key::Home, key::Down}, 4, 4},
    {"display_driver_second_column",
     {key::F3,   key::Home, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
      key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
      key::Down, key::Down, key::Down, key::Down, key::Down, key::Down},
     44,
     3},
    {"printer_driver", {key::F4, key::Home}, 4, 3},
};

void PrintTo(const ParkCase& c, std::ostream* os) { *os << c.name; }

class ParkedCursor : public testing::TestWithParam<ParkCase> {};

TEST_P(ParkedCursor, RestsOnTheFirstCellOfTheHighlight) {
  const ParkCase& c = GetParam();
  TempDir dir;
  fixtures::writeDemo(dir.path());
  HeadlessBackend keys;
  for (KEYCODE k : c.keys) keys.push(k);
  RunResult r = runInstaller(dir.path(), keys);
  ASSERT_EQ(r.frames.size(), c.keys.size() + 1);
  const Frame& f = r.frames.back();
  EXPECT_FALSE(f.cursor.visible);
  int column = f.cursor.highlightColumn, row = f.cursor.highlightRow;
  EXPECT_EQ(std::pair(column, row), std::pair(c.column, c.row));
  ASSERT_TRUE(row >= 1 && row <= 25 && column >= 1 && column <= 80) << row << "," << column;
  EXPECT_EQ(f.attr(column, row), 112);
  if (column > 1) {
    EXPECT_NE(f.attr(column - 1, row), 112) << "not the highlight's first cell";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ParkedCursor, testing::ValuesIn(PARKED),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
