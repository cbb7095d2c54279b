// Code page 437 glyphs.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/cp437.h"

namespace tov::test {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeAndTheBoxes) {
  EXPECT_EQ(cp437ToUnicode(0x11), U'\u25C4');
  EXPECT_EQ(cp437ToUnicode(0x17), U'\u21A8');
  EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437ToUnicode(0xD9), U'\u2518');
  EXPECT_EQ(cp437ToUnicode(0xF0), U'\u2261');
  EXPECT_EQ(cp437ToUnicode(0xDA), U'\u250C');
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
}

// Code 0 is left out of the round trip; each of codes 1 to 255 must map back to itself.
TEST(Cp437, EveryCodeFromOneUpComesBack) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(uint8_t(code))), code) << code;
  // A character with no glyph in the code page answers -1.
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);
}

TEST(Cp437, MessagesForAUtf8Terminal) {
  EXPECT_EQ(cp437ToUtf8("Can't find TOV.EXE.\r\n"), "Can't find TOV.EXE.\r\n");
  EXPECT_EQ(cp437ToUtf8("\x11\xC4\xD9"), "\xe2\x97\x84\xe2\x94\x80\xe2\x94\x98");
  std::string back;
  ASSERT_TRUE(utf8ToCp437("\xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 \xc3\xa9", back));
  EXPECT_EQ(back, "\x11\xC4\xD9 \x82");
  std::size_t bad = 0;
  std::string partial;
  // The failure reports the byte offset where the unconvertible character starts: after "ab",
  // offset 2.
  EXPECT_FALSE(utf8ToCp437("ab\xe2\x82\xac", partial, &bad));
  EXPECT_EQ(bad, 2u);
}

// Runs `body` with LC_CTYPE set to `locale`, then puts the program's locale back.
template <typename Body>
void inLocale(const char* locale, Body body) {
  // Copied because the pointer setlocale returns may be overwritten by the next call.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // If the locale cannot be set, the ASSERT returns from inLocale only; body is skipped and the
  // locale is unchanged.
  ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
  body();
  std::setlocale(LC_CTYPE, saved.c_str());
}

struct DisplayCase {
  const char* name;
  std::string cp437;
  std::string utf8;   // as a UTF-8 locale shows it
  std::string ascii;  // as the C locale shows it
};

class Display : public testing::TestWithParam<DisplayCase> {};

// Each case is checked in both locales, since the displayed form depends on LC_CTYPE.
TEST_P(Display, ShowsGlyphsAndNeverPassesAControl) {
  const DisplayCase& c = GetParam();
  inLocale("C.UTF-8", [&] { EXPECT_EQ(cp437ForDisplay(c.cp437), c.utf8); });
  inLocale("C", [&] { EXPECT_EQ(cp437ForDisplay(c.cp437), c.ascii); });
}

INSTANTIATE_TEST_SUITE_P(
    Cp437, Display,
    testing::Values(
        DisplayCase{"line_ends_stay", "TOV.EXE updated.\r\n", "TOV.EXE updated.\r\n",
                    "TOV.EXE updated.\r\n"},
        DisplayCase{"title_sequence_and_bell", "\x1b]0;pwned\x07",
                    "\xe2\x86\x90]0;pwned\xe2\x80\xa2", "<]0;pwned*"},
        DisplayCase{"clear_screen", "\x1b[2J\x7f", "\xe2\x86\x90[2J\xe2\x8c\x82", "<[2J^"},
        DisplayCase{"status_glyphs", "\x17 \x11\xC4\xD9 \xF0",
                    "\xe2\x86\xa8 \xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 \xe2\x89\xa1", "| <-+ ="},
        DisplayCase{"letters", "caf\x82 \x9b\xe0", "caf\xc3\xa9 \xc2\xa2\xce\xb1", "cafe ca"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp437, EveryCodeHasAPrintableStandInOtherThanAQuestionMark) {
  inLocale("C", [] {
    for (int code = 0; code < 256; ++code) {
      // Line ends pass through unchanged, as the line_ends_stay case shows.
      if (code == '\r' || code == '\n') continue;
      std::string shown = cp437ForDisplay(std::string(1, char(code)));
      // In the C locale every code becomes exactly one printable ASCII byte.
      ASSERT_EQ(shown.size(), 1u) << code;
      EXPECT_GE(shown[0], 0x20) << code;
      EXPECT_LT(shown[0], 0x7F) << code;
      if (code != '?' && code != 0xA8) {  // 0xA8 is ¿
        EXPECT_NE(shown[0], '?') << code;
      }
    }
  });
}

}  // namespace
}  // namespace tov::test
