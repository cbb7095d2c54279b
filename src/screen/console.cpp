/*
 * Writes characters into cell memory at a cursor that this file keeps together with the current
 * attribute. Every cell written takes that attribute. writeChar acts on the console's control
 * codes and wraps past column 80, while clearScreen and clearToEol fill with spaces. The cursor
 * record also carries visibility, shape and the highlight position, all read through cursor().
 * resetConsole returns all of this, plus SCREEN and the keyboard, to their start state.
 */
#include "screen/console.h"

#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/keys.h"

namespace tov {
namespace {

CursorState cursorState;
uint8_t attribute = ATTRPLAIN;

// The cell takes whatever attribute is current, so callers set the attribute before writing or
// clearing.
void putCell(int column, int row, uint8_t c) {
  auto& cells = cellMemory();
  std::size_t at = cellOffset(column, row);
  cells[at] = c;
  cells[at + 1] = attribute;
}

}  // namespace

const CursorState& cursor() { return cursorState; }

void setAttribute(uint8_t a) { attribute = a; }
uint8_t currentAttribute() { return attribute; }

void moveTo(int column, int row) {
  cursorState.column = column;
  cursorState.row = row;
  cursorState.visible = true;
}

void clearScreen() {
  for (int row = 1; row <= SCREENROWS; ++row)
    for (int column = 1; column <= SCREENCOLUMNS; ++column) putCell(column, row, ' ');
  moveTo(1, 1);
  forgetHighlight();
}

void clearToEol() {
  // A cursor row off the screen clears nothing; a column left of 1 still clears the row from
  // column 1 on.
  if (cursorState.row < 1 || cursorState.row > SCREENROWS) return;
  for (int column = cursorState.column; column <= SCREENCOLUMNS; ++column)
    if (column >= 1) putCell(column, cursorState.row, ' ');
}

void writeChar(uint8_t c) {
  switch (c) {
    case 7: backend().bell(); return;
    case 8:
      if (cursorState.column > 1) --cursorState.column;
      return;
    case '\r': cursorState.column = 1; return;
    // LF only moves down and keeps the column, so starting a line at the left also needs CR.
    case '\n': ++cursorState.row; return;
    default: break;
  }
  // Text that runs past column 80 goes on in the next row; nothing is written below the
  // last row (the console would scroll the whole page away).
  if (cursorState.column > SCREENCOLUMNS) {
    cursorState.column = 1;
    ++cursorState.row;
  }
  if (cursorState.row >= 1 && cursorState.row <= SCREENROWS && cursorState.column >= 1)
    putCell(cursorState.column, cursorState.row, c);
  // The column advances even when nothing was drawn, so the cursor keeps counting off the screen.
  ++cursorState.column;
}

void writeText(std::string_view text) {
  for (char c : text) writeChar(uint8_t(c));
}

void markHighlight(int column, int row) {
  cursorState.highlightColumn = column;
  cursorState.highlightRow = row;
}

void forgetHighlight() { markHighlight(0, 0); }

void HIDECURSOR() { cursorState.visible = false; }
void BIG_CURSOR() { cursorState.shape = CursorShape::Big; }
void SMALL_CURSOR() { cursorState.shape = CursorShape::Small; }

void resetConsole() {
  // Characters go to the even bytes and attributes to the odd ones, giving spaces in attribute 7
  // everywhere.
  cellMemory().fill(0);
  for (std::size_t i = 1; i < cellMemory().size(); i += 2) cellMemory()[i] = ATTRPLAIN;
  for (std::size_t i = 0; i < cellMemory().size(); i += 2) cellMemory()[i] = ' ';
  attribute = ATTRPLAIN;
  cursorState = CursorState{};
  // SCREEN goes back to null, so a run must set it again from SCREENPTR before PUTSCREENTEXT
  // restores anything.
  SCREEN = nullptr;
  resetKeyboard();
}

}  // namespace tov
