// Console output in the manner of the PC's text console: a current attribute and a cursor,
// and writes at the cursor into cell memory. Positions are 1-based, column first.
#pragma once
#include <cstdint>
#include <string_view>

namespace tov {

enum class CursorShape { Small, Big };

struct CursorState {
  int column = 1;
  int row = 1;
  bool visible = true;
  CursorShape shape = CursorShape::Small;
  // The first cell of the highlight the user is on (a field's label, a menu line, a
  // driver), 0 where the screen has none. While the cursor is hidden the terminal's cursor
  // rests there: screen readers and braille displays follow the cursor, so they follow the
  // highlight, at no visible cost.
  int highlightColumn = 0;
  int highlightRow = 0;
};
const CursorState& cursor();

void setAttribute(uint8_t attribute);
uint8_t currentAttribute();
// Moves the cursor; it becomes visible if it was hidden.
void moveTo(int column, int row);
// Every cell a space in the current attribute; cursor to column 1, row 1.
void clearScreen();
// From the cursor to column 80, spaces in the current attribute; the cursor stays.
void clearToEol();
// Writes code page 437 bytes at the cursor. Code 8 steps one column left without
// changing a cell; CR, LF and BEL act as on the console.
void writeText(std::string_view text);
void writeChar(uint8_t c);

// Where the page draws its highlight; the screen forgets it when it is cleared.
void markHighlight(int column, int row);
void forgetHighlight();

void HIDECURSOR();
void BIG_CURSOR();
void SMALL_CURSOR();

// Start of a run: blank black screen, attribute 7, cursor at the top left.
void resetConsole();

}  // namespace tov
