// One field of a settings page, as data: where it stands, what it is called, which bytes
// of the configuration block it owns and how its value is shown and changed. Both
// settings pages are tables of these over one engine (fieldvalues.h for the rules,
// fieldpage.h for the screen), and programs without a screen can use the same tables.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tov {

// A text shown on a page: a replaceable text slot, or a literal built into the page.
struct PageText {
  int slot = -1;  // text number, or -1 for the literal
  const char* literal = nullptr;
};
constexpr PageText slotNumber(int number) { return {number, nullptr}; }
constexpr PageText literal(const char* text) { return {-1, text}; }

enum class FieldKind {
  Colours,   // the four screen attributes: colour preset, monochrome preset or custom
  Choice,    // a word holding one of a list of values, each with its text
  Flag,      // one bit (or the whole word) switched on and off
  Number,    // a signed word typed as a whole number
  Gamma,     // a signed word in hundredths, typed as a decimal number
  Path,      // a directory path ending in a backslash
  DriveMap,  // upper-case letters
};

// How Enter moves a choice on.
enum class ChoiceRule {
  Cycle,  // to the next value of the list, the last back to the first; others stay
  Step,   // add 1 (signed); passing the last value goes back to the first
};

// What a flag's on/off text tells.
enum class FlagTest {
  Bit,   // whether its bit is set
  Word,  // whether the whole word is non-zero (Enter still flips only its bit)
};

enum class NumberShow { Signed, Unsigned };

struct Choice {
  int16_t value;
  const char* text;       // shown as it stands, spaces included
  const char* name = "";  // stable machine name for scripts, unique within its field
};

// The tables name only what differs from these defaults (designated initialisers, in the
// order of the members).
struct FieldDef {
  const char* name = "";  // stable machine name, unique over both pages
  int16_t column = 4;     // where the label begins
  int16_t row = 0;
  PageText label{};
  FieldKind kind = FieldKind::Flag;
  std::size_t offset = 0;  // first byte in the block
  std::size_t bytes = 2;   // bytes it spans (a flag owns only its bits of them)
  // Flag: the bits Enter flips, how the value is told, and the texts for off and on.
  // Colours: the texts for the colour preset, the monochrome preset and a custom set.
  uint16_t bit = 0;
  FlagTest shownBy = FlagTest::Bit;
  std::array<PageText, 3> texts{};
  // Choice.
  ChoiceRule rule = ChoiceRule::Cycle;
  std::span<const Choice> choices{};
  // Number and Gamma: accepted values low..high, and -1 where `minusOne`.
  int16_t low = 0;
  int16_t high = 0;
  bool minusOne = false;
  NumberShow show = NumberShow::Signed;
  // Typed fields: width of the line editor.
  int16_t width = 0;
};

// The column where a typed value is edited, whatever the label's length.
constexpr int16_t entryColumn(const FieldDef& f) { return int16_t(f.column + 28); }

}  // namespace tov
