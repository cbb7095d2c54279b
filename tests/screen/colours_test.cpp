// Attributes to terminal colours.
#include <gtest/gtest.h>

#include <set>

#include "screen/terminal_colours.h"

namespace tov::test {
namespace {

const ColourTable::Pair* findPair(const ColourTable& t, short pair) {
  for (const auto& p : t.pairs)
    if (p.pair == pair) return &p;
  return nullptr;
}

TEST(Colours, EightColourTerminalMapsPcOrderAndBoldForBright) {
  ColourTable t = buildColourTable(true, 8, 64);
  EXPECT_EQ(t.looks[0x07].pair, 0) << "light grey on black is the default pair";
  // 0x70: black on light grey. 0x1E: yellow (bright brown) on blue.
  const auto* inverse = findPair(t, t.looks[0x70].pair);
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->foreground, 0);
  EXPECT_EQ(inverse->background, 7);
  const auto* yellowOnBlue = findPair(t, t.looks[0x1E].pair);
  ASSERT_NE(yellowOnBlue, nullptr);
  EXPECT_EQ(yellowOnBlue->foreground, 3);  // PC brown is the terminal's yellow
  EXPECT_EQ(yellowOnBlue->background, 4);  // PC blue is the terminal's 4
  EXPECT_TRUE(t.looks[0x1E].styles & style::Bold);
  EXPECT_TRUE(t.looks[0x8F].styles & style::Blink);
  std::set<short> used;
  for (const auto& p : t.pairs) {
    EXPECT_GT(p.pair, 0);
    EXPECT_LT(p.pair, 64);
    EXPECT_TRUE(used.insert(p.pair).second) << "pair " << p.pair << " twice";
  }
}

TEST(Colours, SixteenColourTerminalUsesBrightColours) {
  ColourTable t = buildColourTable(true, 256, 256);
  const auto* p = findPair(t, t.looks[0x1F].pair);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->foreground, 15);
  EXPECT_EQ(p->background, 4);
  EXPECT_FALSE(t.looks[0x1F].styles & style::Bold);
  EXPECT_EQ(t.looks[0x07].pair, 0);
}

TEST(Colours, MonochromeLook) {
  ColourTable t = buildColourTable(false, 0, 0);
  EXPECT_EQ(t.looks[0x70].styles, style::Reverse);
  EXPECT_EQ(t.looks[0x0F].styles, style::Bold);
  EXPECT_EQ(t.looks[0x01].styles, style::Underline);
  EXPECT_EQ(t.looks[0x07].styles, 0);
  EXPECT_TRUE(t.pairs.empty());
}

}  // namespace
}  // namespace tov::test
