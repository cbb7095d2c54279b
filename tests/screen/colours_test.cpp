// Attributes to terminal colours.
#include <gtest/gtest.h>

#include "screen/terminal_colours.h"

namespace tov::test {
namespace {

TEST(Colours, EightColourTerminalMapsPcOrderAndBoldForBright) {
  ColourTable t = buildColourTable(8);
  EXPECT_EQ(t[0x07], (Look{7, 0, 0})) << "light grey on black";
  EXPECT_EQ(t[0x70], (Look{0, 7, 0})) << "black on light grey";
  // Yellow (bright brown) on blue: PC brown is the terminal's yellow (3), PC blue its 4.
  EXPECT_EQ(t[0x1E], (Look{3, 4, style::Bold}));
  EXPECT_EQ(t[0x8F], (Look{7, 0, style::Bold | style::Blink}));
}

TEST(Colours, SixteenColourTerminalUsesBrightColours) {
  ColourTable t = buildColourTable(256);
  EXPECT_EQ(t[0x1F], (Look{15, 4, 0}));
  EXPECT_EQ(t[0x4C], (Look{9, 1, 0})) << "bright red on red";
}

TEST(Colours, MonochromeLook) {
  ColourTable t = buildColourTable(0);
  EXPECT_EQ(t[0x70], (Look{TERMINALDEFAULT, TERMINALDEFAULT, style::Reverse}));
  EXPECT_EQ(t[0x0F].styles, style::Bold);
  EXPECT_EQ(t[0x01].styles, style::Underline);
  EXPECT_EQ(t[0x07].styles, 0);
  EXPECT_EQ(t[0x00].styles, style::Invisible);
}

}  // namespace
}  // namespace tov::test
