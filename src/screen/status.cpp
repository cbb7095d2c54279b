/*
 * Draws messages on the bottom row and finds function-key names in the text on screen. showStatus
 * moves to column 1 of the last row, sets the inverse attribute and clears the row before it
 * writes the slot's text. Both ERR overloads build on it, then ring the bell and block until a key
 * comes. functionKeyAt copies a row out of the cell memory into a blank-padded array and matches
 * the clicked column against F1 to F10 names in the comma-separated part around it.
 */
#include "screen/status.h"

#include <array>

#include "core/texts.h"
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"

namespace tov {

void showStatus(int textNumber) {
  moveTo(1, SCREENROWS);
  setAttribute(ATTRINVERSE);
  clearToEol();
  writeText(slotText(textNumber));
}

KEYCODE ERR(int textNumber) {
  showStatus(textNumber);
  backend().bell();
  return GETKEY();
}

KEYCODE ERR(int textNumber, const std::string& reason) {
  showStatus(textNumber);
  if (!reason.empty()) {
    std::string text = slotText(textNumber);
    // find_last_not_of gives npos for an all-blank text, and npos + 1 wraps to 0, so the reason
    // then starts at column 1. With "Cannot copy  ", used is 11 and the reason starts at column
    // 12.
    std::size_t used = text.find_last_not_of(' ') + 1;
    std::string shown = ": " + reason;
    if (used < SCREENCOLUMNS) {
      moveTo(int(used) + 1, SCREENROWS);
      // The count keeps the write inside the row: with used 70 of 80 columns, only 10 characters
      // of ": reason" are shown.
      writeText(shown.substr(0, SCREENCOLUMNS - used));
    }
  }
  backend().bell();
  return GETKEY();
}

void WAIT() { showStatus(IMSG24); }

namespace {

// A row's characters with blanks either side, so that every look around stays inside.
using PaddedRow = std::array<uint8_t, SCREENCOLUMNS + 6>;

// Column c sits at index c; index 0 and the indexes past the last column hold blanks, so looks at
// at - 1 or at + 4 never leave the array.
uint8_t charAt(const PaddedRow& row, int i) { return row[std::size_t(i)]; }

bool isAlphanumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A function key's name ("F1" to "F10") starting at `at` of `row`: its key and length.
struct KeyName {
  KEYCODE key = 0;
  int length = 0;
};
KeyName keyNameAt(const PaddedRow& row, int at) {
  // An 'F' that follows a letter or a digit, as in "OFF", starts no name.
  if (charAt(row, at) != 'F' || isAlphanumeric(charAt(row, at - 1))) return {};
  int number = 0, digits = 0;
  // Up to three digits are read, so "F100" is read as 100 and rejected instead of matching F10.
  for (uint8_t c; digits < 3 && (c = charAt(row, at + 1 + digits)) >= '0' && c <= '9'; ++digits)
    number = number * 10 + (c - '0');
  if (digits == 0 || number < 1 || number > 10 || isAlphanumeric(charAt(row, at + 1 + digits)))
    return {};
  // The codes of F1 to F10 lie 0x100 apart, so F3 is key::F1 + 0x200. The length counts the 'F'
  // and its digits.
  return {KEYCODE(key::F1 + (number - 1) * 0x100), digits + 1};
}

}  // namespace

KEYCODE functionKeyAt(int column, int row) {
  if (row < 1 || row > SCREENROWS || column < 1 || column > SCREENCOLUMNS) return 0;
  PaddedRow text{};
  text.fill(' ');
  for (int c = 1; c <= SCREENCOLUMNS; ++c) text[std::size_t(c)] = cellChar(c, row);
  if (charAt(text, column) == ',') return 0;
  // The bounds grow to the neighbouring commas or to the row's ends.
  int start = column, end = column;  // the part around the column, without its commas
  while (start > 1 && charAt(text, start - 1) != ',') --start;
  while (end < SCREENCOLUMNS && charAt(text, end + 1) != ',') ++end;

  int names = 0;
  KeyName only;
  for (int at = start; at <= end; ++at) {
    KeyName name = keyNameAt(text, at);
    if (name.key == 0) continue;
    ++names;
    only = name;
    // A click on a name itself answers its key at once, even in a part that names several.
    if (column >= at && column < at + name.length) return name.key;
  }
  if (names != 1) return 0;
  while (charAt(text, start) == ' ') ++start;
  while (charAt(text, end) == ' ') --end;
  // With exactly one name, the whole part trimmed of blanks stands for it. In "F9 to abort", a
  // click on "abort" gives F9.
  return column >= start && column <= end ? only.key : 0;
}

}  // namespace tov
