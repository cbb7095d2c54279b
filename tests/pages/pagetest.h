// Running one settings page directly, with a block in THECONFIG and a script of keys.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "pages/fielddef.h"

namespace tov::test {

enum class Page { Runtime, Formats };

const char* pageName(Page page);
std::span<const FieldDef> pageFields(Page page);
void runPage(Page page);

std::vector<KEYCODE> chars(std::string_view text);
// Enter, Esc to clear the editor, the text, Enter.
std::vector<KEYCODE> entry(std::string_view text);
std::vector<KEYCODE> repeat(KEYCODE k, int times);

std::string pad(std::string text, std::size_t width = 80);

// The row of a field as the page draws it: three blanks, the label, the value text.
std::string fieldRow(std::string_view label, std::string_view value);

// The field whose label is drawn in attribute 112 in `frame`, or -1.
int currentField(const Frame& frame, Page page);

// A stored value: a word, or the bytes of an attribute set or a text field.
struct Value {
  bool isWord = true;
  uint16_t word = 0;
  std::string bytes;
};
inline Value W(int word) { return {true, uint16_t(word), {}}; }
inline Value T(std::string bytes) { return {false, 0, std::move(bytes)}; }

// One field of a page: a stored value, keys pressed on it, and what it then holds and
// shows, and whether the bell rang.
struct FieldCase {
  const char* name;
  int field;
  Value stored;
  std::vector<KEYCODE> keys;
  Value expected;
  std::string shown;
  bool bell = false;
};
void PrintTo(const FieldCase& c, std::ostream* os);

// Opens the page on the demo block with `stored` in the field, moves down to it, presses
// the keys and F10, and checks the value, the row on screen, the bell, and that no byte
// outside the field changed.
void checkFieldCase(Page page, const FieldCase& c);

void writeValue(const FieldDef& field, const Value& value, CONFIGBLOCK& block);
std::string readText(const FieldDef& field, const CONFIGBLOCK& block);

// The bits of the block that some settings field may change, from the block's layout:
// whole words and texts, and the single bits of the bit-set and switch words.
CONFIGBLOCK layoutOwnedBits();

}  // namespace tov::test
