// The text screen as the installer sees it: 80 x 25 cells of two bytes each (character in
// code page 437, then attribute), laid out exactly like PC video memory. This memory is the
// truth; the back end shows it to the user whenever the program waits for a key.
#pragma once
#include <array>
#include <cassert>
#include <cstdint>

namespace tov {

constexpr int SCREENCOLUMNS = 80;
constexpr int SCREENROWS = 25;
constexpr int ROWBYTES = SCREENCOLUMNS * 2;

// Fixed attributes shared by every screen.
constexpr uint8_t ATTRPLAIN = 7;      // light grey on black
constexpr uint8_t ATTRKEY = 15;       // bright white on black
constexpr uint8_t ATTRINVERSE = 112;  // black on light grey

// Where the cell at (column, row), both counted from 1, starts in the cell memory.
constexpr std::size_t cellOffset(int column, int row) {
  assert(column >= 1 && column <= SCREENCOLUMNS && row >= 1 && row <= SCREENROWS);
  return std::size_t(row - 1) * ROWBYTES + std::size_t(column - 1) * 2;
}

using CellMemory = std::array<uint8_t, std::size_t(SCREENROWS) * ROWBYTES>;
CellMemory& cellMemory();

// The active text page; null until the run has located it.
extern uint8_t* SCREEN;
uint8_t* SCREENPTR();

// Saved rectangle: width byte, height byte, then the cells row by row. Heap block owned by
// the caller, released with heapFree. Null when there is no memory.
uint8_t* GETSCREENTEXT(int16_t x, int16_t y, int16_t width, int16_t height);
void PUTSCREENTEXT(int16_t x, int16_t y, const uint8_t* save);

// Convenience for tests and tools: one row as its characters, or the attribute of a cell
// (1-based column and row, like every position the pages name).
uint8_t cellChar(int column, int row);
uint8_t cellAttr(int column, int row);

}  // namespace tov
