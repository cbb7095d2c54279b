/*
 * Holds the one 80 x 25 cell array that every screen write lands in, and saves and restores
 * rectangles of it. SCREENPTR hands out that array's start, which the run stores in SCREEN.
 * GETSCREENTEXT packs a rectangle into a heap block behind a two-byte size header, and
 * PUTSCREENTEXT copies such a block back to a place of the same size.
 */
#include "screen/cells.h"

#include <cassert>
#include <cstring>

#include "core/heap.h"

namespace tov {

uint8_t* SCREEN = nullptr;

CellMemory& cellMemory() {
  static CellMemory cells{};
  return cells;
}

uint8_t* SCREENPTR() { return cellMemory().data(); }

// A saved rectangle lies wholly on the screen: x and y count from 0.
uint8_t* GETSCREENTEXT(int16_t x, int16_t y, int16_t width, int16_t height) {
  assert(x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= SCREENCOLUMNS &&
         y + height <= SCREENROWS);
  std::size_t rowBytes = std::size_t(width) * 2;
  // Two header bytes plus two bytes per cell: a 20-wide, 3-high rectangle takes 2 + 40 × 3 = 122
  // bytes.
  auto* save = static_cast<uint8_t*>(heapAlloc(2 + rowBytes * std::size_t(height)));
  if (save == nullptr) return nullptr;
  save[0] = uint8_t(width);
  save[1] = uint8_t(height);
  // Before SCREEN is set the rectangle is read from the cell memory itself, so a save works at any
  // time; a restore does nothing until SCREEN is set.
  const uint8_t* screen = SCREEN != nullptr ? SCREEN : cellMemory().data();
  // x and y count from 0 here, hence the +1 into cellOffset: x 10, y 5 starts at column 11, row 6,
  // offset 5 × 160 + 10 × 2 = 820.
  for (int row = 0; row < height; ++row)
    std::memcpy(save + 2 + std::size_t(row) * rowBytes, screen + cellOffset(x + 1, y + row + 1),
                rowBytes);
  return save;
}

void PUTSCREENTEXT(int16_t x, int16_t y, const uint8_t* save) {
  if (SCREEN == nullptr || save == nullptr) return;
  int width = save[0];
  int height = save[1];
  assert(x >= 0 && y >= 0 && x + width <= SCREENCOLUMNS && y + height <= SCREENROWS);
  std::size_t rowBytes = std::size_t(width) * 2;
  for (int row = 0; row < height; ++row)
    std::memcpy(SCREEN + cellOffset(x + 1, y + row + 1), save + 2 + std::size_t(row) * rowBytes,
                rowBytes);
}

// Reads the cell memory directly, whatever SCREEN points at.
uint8_t cellChar(int column, int row) { return cellMemory()[cellOffset(column, row)]; }

uint8_t cellAttr(int column, int row) { return cellMemory()[cellOffset(column, row) + 1]; }

}  // namespace tov
