// The text slots: defaults, arguments, and which formats a slot can safely take.
#include <gtest/gtest.h>

#include <cstring>

#include "core/texts.h"

namespace tov::test {
namespace {

// Each default is read after resetTexts, so edits made by other tests cannot show through. Slot
// 56, whose kind is 0, formats to an empty string.
TEST(Texts, DefaultsAreFormattedWithTheirArguments) {
  resetTexts();
  EXPECT_EQ(slotText(IMSG1), "TOV.EXE updated.\r\n");
  EXPECT_EQ(slotText(IMSG4), "Wrong installer version.\r\n");
  EXPECT_EQ(slotText(IMSG7), "   TOV installer version 7.0");
  EXPECT_EQ(slotText(IMSG20), " Error writing new resource to TOV.RES");
  EXPECT_EQ(slotText(IMSG3), "Aborted");
  EXPECT_EQ(slotText(IMSG8), "   \x17 to move \x11\xC4\xD9 edits, F10 ends");
  EXPECT_EQ(slotText(PAGENAME + 6), "SAVE CONFIGURATION        ");
  EXPECT_EQ(slotText(56), "");
}

// A slot's default is one character shorter than its capacity, which leaves room for the
// terminating zero: IMSG19 holds 68 with 67 in use, and IMSG32 to IMSG35 hold 46 with 45 in use.
// The final loop checks the same rule against slotSize for every slot that has text.
TEST(Texts, SlotKindsAndSizes) {
  resetTexts();
  EXPECT_EQ(INSTEXTOBJECT[IMSG19].kind, TEXTSIZED);
  EXPECT_EQ(textCapacity(IMSG19), 68);
  EXPECT_EQ(std::strlen(textSlot(IMSG19)), 67u);
  for (int n = IMSG32; n <= IMSG35; ++n) {
    EXPECT_EQ(textCapacity(n), 46) << n;
    EXPECT_EQ(std::strlen(textSlot(n)), 45u) << n;
  }
  EXPECT_EQ(INSTEXTOBJECT[IMSG12].kind, TEXTFIXED);
  EXPECT_EQ(textCapacity(IMSG12), 42);
  EXPECT_EQ(INSTEXTOBJECT[56].kind, 0);
  EXPECT_EQ(INSTEXTOBJECT[57].text, nullptr);
  for (int n = 0; n < TEXTCOUNT; ++n) {
    if (INSTEXTOBJECT[n].text) {
      EXPECT_LT(int(std::strlen(textSlot(n))), slotSize(n)) << n;
    }
  }
}

// Any slot that takes arguments (anything but NoSlot) must have a default that formatFits accepts
// for that slot's arguments, so a reset never puts back a format the slot's call cannot feed.
TEST(Texts, EveryDefaultFitsTheArgumentsOfItsSlot) {
  for (int n = 0; n < TEXTCOUNT; ++n) {
    if (textArgs(n) != TextArgs::NoSlot) {
      EXPECT_TRUE(formatFits(defaultText(n), textArgs(n))) << n;
    }
  }
}

// A format string, the arguments its slot passes, and whether formatFits should accept that pair.
struct FitCase {
  const char* format;
  TextArgs args;
  bool fits;
};

class FormatFits : public testing::TestWithParam<FitCase> {};

// None accepts only literal text and %%. FileName accepts one %s with flags, width and precision,
// but rejects a second %s, %*, positional %1$, a huge width, %d and %n. Version accepts one or two
// integer conversions but rejects three, a length modifier, %f, %s and %n. Plain accepted even "%p
// %n %s".
TEST_P(FormatFits, OnlyConversionsTheSlotPasses) {
  EXPECT_EQ(formatFits(GetParam().format, GetParam().args), GetParam().fits) << GetParam().format;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatFits,
    testing::Values(FitCase{"plain", TextArgs::None, true},
                    FitCase{"100%% sure", TextArgs::None, true},
                    FitCase{"%d", TextArgs::None, false},
                    FitCase{"%n", TextArgs::None, false},
                    FitCase{"%s", TextArgs::None, false},
                    FitCase{"trailing %", TextArgs::None, false},
                    FitCase{"%s here", TextArgs::FileName, true},
                    FitCase{"no name", TextArgs::FileName, true},
                    FitCase{"%-12.7s!", TextArgs::FileName, true},
                    FitCase{"%s %s", TextArgs::FileName, false},
                    FitCase{"%d", TextArgs::FileName, false},
                    FitCase{"%n", TextArgs::FileName, false},
                    FitCase{"%*s", TextArgs::FileName, false},
                    FitCase{"%1$s", TextArgs::FileName, false},
                    FitCase{"%99999s", TextArgs::FileName, false},
                    FitCase{"v%d.%d", TextArgs::Version, true},
                    FitCase{"v%d", TextArgs::Version, true},
                    FitCase{"v%02u.%x", TextArgs::Version, true},
                    FitCase{"%s", TextArgs::Version, false},
                    FitCase{"%d %d %d", TextArgs::Version, false},
                    FitCase{"%ld", TextArgs::Version, false},
                    FitCase{"%f", TextArgs::Version, false},
                    FitCase{"%n", TextArgs::Version, false},
                    FitCase{"%p %n %s", TextArgs::Plain, true}));
// clang-format on

TEST(Texts, ResetBringsTheDefaultsBack) {
  // The slot's buffer can be written in place, and the second resetTexts must undo that edit.
  resetTexts();
  INSTEXTOBJECT[IMSG12].text[1] = 'X';
  resetTexts();
  EXPECT_STREQ(textSlot(IMSG12), " ON ");
}

}  // namespace
}  // namespace tov::test
