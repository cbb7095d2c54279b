// Code page 437 glyphs.
#include <gtest/gtest.h>

#include "screen/cp437.h"

namespace tov::test {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeAndTheBoxes) {
  // Control-range codes map to glyphs rather than controls, and box codes map to box-drawing
  // characters.
  EXPECT_EQ(cp437ToUnicode(0x11), U'\u25C4');
  EXPECT_EQ(cp437ToUnicode(0x17), U'\u21A8');
  EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437ToUnicode(0xD9), U'\u2518');
  EXPECT_EQ(cp437ToUnicode(0xF0), U'\u2261');
  EXPECT_EQ(cp437ToUnicode(0xDA), U'\u250C');
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
}

TEST(Cp437, EveryCodeFromOneUpComesBack) {
  // The loop starts at 1, so code 0 is not part of the round trip.
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(uint8_t(code))), code) << code;
  // A character with no code-page glyph gives -1.
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
}

TEST(Cp437, MessagesForAUtf8Terminal) {
  EXPECT_EQ(cp437ToUtf8("Can't find TOV.EXE.\r\n"), "Can't find TOV.EXE.\r\n");
  EXPECT_EQ(cp437ToUtf8("\x11\xC4\xD9"), "\xe2\x97\x84\xe2\x94\x80\xe2\x94\x98");
  std::string back;
  ASSERT_TRUE(utf8ToCp437("\xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 \xc3\xa9", back));
  // The e with acute accent, U+00E9, comes back as code 0x82.
  EXPECT_EQ(back, "\x11\xC4\xD9 \x82");
  std::size_t bad = 0;
  std::string partial;
  EXPECT_FALSE(utf8ToCp437("ab\xe2\x82\xac", partial, &bad));
  // The euro sign has no code, so the call returns false and bad holds 2, the offset of the
  // character's first byte.
  EXPECT_EQ(bad, 2u);
}

}  // namespace
}  // namespace tov::test
