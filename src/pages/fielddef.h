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

// Builders that keep the tables readable.
constexpr FieldDef colourField(const char* name, int16_t row, PageText label, std::size_t offset,
                               std::array<PageText, 3> texts) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = FieldKind::Colours;
  f.offset = offset;
  f.bytes = 4;
  f.texts = texts;
  return f;
}

constexpr FieldDef choiceField(const char* name, int16_t row, PageText label, std::size_t offset,
                               ChoiceRule rule, std::span<const Choice> choices) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = FieldKind::Choice;
  f.offset = offset;
  f.rule = rule;
  f.choices = choices;
  return f;
}

constexpr FieldDef flagField(const char* name, int16_t row, PageText label, std::size_t offset,
                             uint16_t bit, FlagTest shownBy, PageText off, PageText on) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = FieldKind::Flag;
  f.offset = offset;
  f.bit = bit;
  f.shownBy = shownBy;
  f.texts = {off, on, PageText{}};
  return f;
}

constexpr FieldDef numberField(const char* name, int16_t row, PageText label, std::size_t offset,
                               int16_t low, int16_t high, bool minusOne,
                               NumberShow show = NumberShow::Signed) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = FieldKind::Number;
  f.offset = offset;
  f.low = low;
  f.high = high;
  f.minusOne = minusOne;
  f.show = show;
  f.width = 3;
  return f;
}

constexpr FieldDef gammaField(const char* name, int16_t row, PageText label, std::size_t offset,
                              int16_t low, int16_t high) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = FieldKind::Gamma;
  f.offset = offset;
  f.low = low;
  f.high = high;
  f.width = 4;  // one digit, point, two digits
  return f;
}

constexpr FieldDef textField(const char* name, int16_t row, PageText label, FieldKind kind,
                             std::size_t offset, std::size_t bytes, int16_t width) {
  FieldDef f;
  f.name = name;
  f.row = row;
  f.label = label;
  f.kind = kind;
  f.offset = offset;
  f.bytes = bytes;
  f.width = width;
  return f;
}

}  // namespace tov
