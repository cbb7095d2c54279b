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

void WAIT() { showStatus(IMSG24); }

namespace {

// A row's characters with blanks either side, so that every look around stays inside.
using PaddedRow = std::array<uint8_t, SCREENCOLUMNS + 6>;

bool isAlphanumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A function key's name ("F1" to "F10") starting at `at` of `row`: its key and length.
struct KeyName {
  KEYCODE key = 0;
  int length = 0;
};
KeyName keyNameAt(const PaddedRow& row, int at) {
  if (row[std::size_t(at)] != 'F' || isAlphanumeric(row[std::size_t(at - 1)])) return {};
  int number = 0, digits = 0;
  while (digits < 3 && row[std::size_t(at + 1 + digits)] >= '0' &&
         row[std::size_t(at + 1 + digits)] <= '9')
    number = number * 10 + (row[std::size_t(at + 1 + digits++)] - '0');
  if (digits == 0 || number < 1 || number > 10 || isAlphanumeric(row[std::size_t(at + 1 + digits)]))
    return {};
  return {KEYCODE(key::F1 + (number - 1) * 0x100), digits + 1};
}

}  // namespace

KEYCODE functionKeyAt(int column, int row) {
  if (row < 1 || row > SCREENROWS || column < 1 || column > SCREENCOLUMNS) return 0;
  PaddedRow text{};
  text.fill(' ');
  for (int c = 1; c <= SCREENCOLUMNS; ++c) text[std::size_t(c)] = cellChar(c, row);
  if (text[std::size_t(column)] == ',') return 0;
  int start = column, end = column;  // the part around the column, without its commas
  while (start > 1 && text[std::size_t(start - 1)] != ',') --start;
  while (end < SCREENCOLUMNS && text[std::size_t(end + 1)] != ',') ++end;

  int names = 0;
  KeyName only;
  for (int at = start; at <= end; ++at) {
    KeyName name = keyNameAt(text, at);
    if (name.key == 0) continue;
    ++names;
    only = name;
    if (column >= at && column < at + name.length) return name.key;
  }
  if (names != 1) return 0;
  while (text[std::size_t(start)] == ' ') ++start;
  while (text[std::size_t(end)] == ' ') --end;
  return column >= start && column <= end ? only.key : 0;
}

}  // namespace tov
