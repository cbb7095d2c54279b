// The installer's replaceable texts: 74 numbered slots in code page 437, each holding a
// built-in English default that TOVINSTL.RES may replace at start-up.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tov {

constexpr int TEXTCOUNT = 74;
constexpr uint16_t TEXTFIXED = 0x4000;  // capacity 42
constexpr uint16_t TEXTSIZED = 0xC000;  // capacity: the current text's length plus 1

struct TEXTOBJECT {
  uint16_t kind;  // TEXTFIXED, TEXTSIZED, or 0 for a number without a slot
  char* text;
};
extern std::array<TEXTOBJECT, TEXTCOUNT> INSTEXTOBJECT;

// Text numbers of the message slots.
constexpr int IMSG1 = 0, IMSG2 = 1, IMSG3 = 2, IMSG4 = 3, IMSG5 = 4, IMSG6 = 5, IMSG7 = 6,
              IMSG8 = 7, IMSG9 = 8, IMSG10 = 9, IMSG11 = 10, IMSG12 = 11, IMSG13 = 12, IMSG14 = 13,
              IMSG15 = 14, IMSG16 = 15, IMSG17 = 16, IMSG18 = 17, IMSG19 = 18, IMSG20 = 19,
              IMSG21 = 20, IMSG22 = 21, IMSG23 = 22, IMSG24 = 23, IMSG25 = 24, IMSG26 = 25,
              IMSG27 = 26, IMSG28 = 27, IMSG29 = 28, IMSG30 = 29, IMSG31 = 30, IMSG32 = 31,
              IMSG33 = 32, IMSG34 = 33, IMSG35 = 34;
constexpr int FIELDSLABEL = 35;        // labels of the run-time page's fields 0 to 20
constexpr int PAGENAME = 58;           // the seven page names, in menu order
constexpr int FORMATFIELDSLABEL = 65;  // labels of the format/process page's fields 0 to 8

constexpr int FIXEDSLOTSIZE = 42;
constexpr int LARGESTSLOT = 68;  // the largest slot's buffer in bytes (IMSG19's)

// What a text receives when it is printed. Every text but "Aborted" is printed as a
// printf format, so a replacement must not ask for more, or other, arguments than these.
enum class TextArgs {
  None,      // printed as a format without arguments
  FileName,  // one string: "TOV.EXE" or "TOV.RES"
  Version,   // two integers: 7 and 0
  Plain,     // not a format at all
  NoSlot,    // 56 and 57
};
TextArgs textArgs(int number);

// True when every conversion in fmt takes, in order, one of the arguments given by args
// and none asks for anything more ("%%" is always allowed).
bool formatFits(std::string_view fmt, TextArgs args);

// The slot as stored (raw format text).
const char* textSlot(int number);
const char* defaultText(int number);
// Size of the slot's buffer in bytes (42, 46 or 68); 0 for a number without a slot.
int slotSize(int number);
// How many bytes a replacement may bring, by the slot's kind.
int textCapacity(int number);

// The text ready to show: the slot formatted with the arguments it is always given.
std::string slotText(int number);
// `fmt` as text `number` would show it, formatted with the same arguments; empty for a
// format that does not fit them.
std::string formattedText(int number, const char* fmt);

// Back to the built-in texts (start of a run).
void resetTexts();

}  // namespace tov
