// The page menu.
#include <gtest/gtest.h>

#include "harness.h"
#include "pages/menu.h"
#include "run/run.h"

namespace tov::test {
namespace {

struct MenuCase {
  const char* name;
  // The three flags stand for the SVGA, printer and scanner entries, in that order.
  DriverPages offered;  // rows 12, 13, 14 shown
};

class Menu : public testing::TestWithParam<MenuCase> {};

// This file does not include pagetest.h, so it has its own copy of the padding helper.
std::string pad(std::string s, std::size_t width = 80) {
  s.resize(width, ' ');
  return s;
}

TEST_P(Menu, ShowsTheOfferedDriverPages) {
  Session s;
  const MenuCase& c = GetParam();
  s.keys.push(key::F4);
  // The menu returns whatever key it read, so F4 comes back even when the printer entry is hidden.
  EXPECT_EQ(SELECTPAGE(c.offered), key::F4) << "every key is returned, offered or not";
  const Frame& f = s.keys.lastFrame();

  EXPECT_EQ(f.row(1), pad("   TOV installer version 7.0"));
  EXPECT_EQ(f.row(25), pad("   Select an installation page"));
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(f.attr(column, 1), 112);
    ASSERT_EQ(f.attr(column, 25), 112);
  }
  const char* names[] = {"RUN TIME DEFAULTS         ", "FORMAT/PROCESS DEFAULTS   ",
                         "SUPER VGA DRIVERS         ", "PRINTER DRIVERS           ",
                         "SCANNER DRIVERS           ", "ABORT                     ",
                         "SAVE CONFIGURATION        "};
  const char* labels[] = {" F1: ", " F2: ", " F3: ", " F4: ", " F5: ", " F9: ", "F10: "};
  for (int entry = 0; entry < 7; ++entry) {
    int row = 10 + entry;
    // F1, F2, F9 and F10 (entries 0, 1, 5 and 6) are always shown. Entries 2 to 4 follow
    // offered[entry - 2].
    bool shown = entry < 2 || entry > 4 || c.offered[std::size_t(entry - 2)];
    if (!shown) {
      EXPECT_EQ(f.row(row), pad("")) << row;
      continue;
    }
    EXPECT_EQ(f.row(row), pad(std::string("   ") + labels[entry] + names[entry])) << row;
    for (int column = 1; column <= 80; ++column) {
      // The key label, such as " F1: ", takes five characters, columns 4 to 8, and is drawn in
      // attribute 15. The rest of the row is in 7.
      int expected = column >= 4 && column <= 8 ? 15 : 7;
      ASSERT_EQ(f.attr(column, row), expected) << column << "," << row;
    }
  }
  EXPECT_FALSE(f.cursor.visible);
}

INSTANTIATE_TEST_SUITE_P(Pages, Menu,
                         testing::Values(MenuCase{"all_offered", {true, true, true}},
                                         MenuCase{"none_offered", {false, false, false}},
                                         MenuCase{"only_scanners", {false, false, true}},
                                         MenuCase{"printers_missing", {true, false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
