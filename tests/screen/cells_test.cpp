// Cell memory, console output and saved rectangles.
#include <gtest/gtest.h>

#include "core/heap.h"
#include "harness.h"
#include "screen/cells.h"
#include "screen/console.h"

namespace tov::test {
namespace {

// Row r gets attribute seed+r and the letter 'A' + (7r + column + seed) mod 26, so paint(0) and
// paint(3) differ in every cell's character and attribute; at row 1, column 1 seed 0 gives 8, the
// letter 'I'.
void paint(uint8_t seed) {
  for (int row = 1; row <= SCREENROWS; ++row) {
    moveTo(1, row);
    setAttribute(uint8_t(seed + row));
    for (int column = 1; column <= SCREENCOLUMNS; ++column)
      writeChar(uint8_t('A' + (row * 7 + column + seed) % 26));
  }
}

TEST(Cells, SavedRectangleHasItsSizeAndCells) {
  Session s;
  paint(0);
  // The origin 14,4 is one less than the block's first cell, so a block 51 wide and 16 high covers
  // columns 15 to 65 and rows 5 to 20.
  uint8_t* save = GETSCREENTEXT(14, 4, 51, 16);
  ASSERT_NE(save, nullptr);
  // The buffer opens with the width and height bytes.
  EXPECT_EQ(save[0], 51);
  EXPECT_EQ(save[1], 16);
  // Cells follow as character then attribute pairs, row by row, the first pair from column 15, row
  // 5.
  EXPECT_EQ(save[2], cellChar(15, 5));
  EXPECT_EQ(save[3], cellAttr(15, 5));
  // Last cell of the block: column 65, row 20.
  EXPECT_EQ(save[2 + 51 * 16 * 2 - 2], cellChar(65, 20));
  // The saved block is heap memory that the caller frees with heapFree.
  heapFree(save);
}

TEST(Cells, RestoredRectangleIsExactAndNothingElseChanges) {
  Session s;
  paint(0);
  Frame original = snapshot();
  uint8_t* save = GETSCREENTEXT(14, 4, 51, 16);
  ASSERT_NE(save, nullptr);
  // Every cell now differs from the saved one, so a cell restored to the wrong place, or one left
  // unrestored, fails the loop below.
  paint(3);
  Frame overdrawn = snapshot();
  PUTSCREENTEXT(14, 4, save);
  heapFree(save);
  for (int row = 1; row <= SCREENROWS; ++row)
    for (int column = 1; column <= SCREENCOLUMNS; ++column) {
      // The restored block in one-based cells: columns 15 to 14+51 and rows 5 to 4+16; every other
      // cell must keep the seed 3 paint.
      bool inside = column >= 15 && column <= 65 && row >= 5 && row <= 20;
      const Frame& expected = inside ? original : overdrawn;
      ASSERT_EQ(cellChar(column, row), uint8_t(expected.text(column, row, 1)[0]))
          << column << "," << row;
      ASSERT_EQ(cellAttr(column, row), expected.attr(column, row)) << column << "," << row;
    }
}

TEST(Cells, SaveWithoutMemoryGivesNull) {
  Session s;
  // The allocation is made to fail, so GETSCREENTEXT gives null; failing is turned off again
  // before the test ends.
  failAllocation(1);
  EXPECT_EQ(GETSCREENTEXT(0, 0, 10, 2), nullptr);
  failAllocation(0);
}

TEST(Cells, RestoreBeforeTheScreenIsLocatedDoesNothing) {
  Session s;
  paint(0);
  uint8_t* save = GETSCREENTEXT(0, 0, 5, 1);
  paint(3);
  Frame before = snapshot();
  // With SCREEN null, PUTSCREENTEXT must leave every cell as it was.
  SCREEN = nullptr;
  PUTSCREENTEXT(0, 0, save);
  heapFree(save);
  EXPECT_EQ(snapshot().cells, before.cells);
}

TEST(Console, ClearAndWriteUseTheCurrentAttribute) {
  Session s;
  setAttribute(0x1E);
  // The whole screen, down to column 80 of row 25, takes the attribute set before it, and the
  // cursor goes home to 1,1.
  clearScreen();
  EXPECT_EQ(cursor().column, 1);
  EXPECT_EQ(cursor().row, 1);
  EXPECT_EQ(cellAttr(80, 25), 0x1E);
  moveTo(78, 3);
  setAttribute(0x70);
  // a lands in column 78, b in 79 and c in 80, and d wraps to column 1 of row 4.
  writeText("abcd");  // runs on into row 4
  EXPECT_EQ(cellChar(80, 3), 'c');
  EXPECT_EQ(cellChar(1, 4), 'd');
  EXPECT_EQ(cellAttr(1, 4), 0x70);
  moveTo(10, 5);
  // Columns 10 to 80 take the current attribute 0x70 and the cursor stays at column 10; column 9
  // keeps the cleared screen's 0x1E.
  clearToEol();
  EXPECT_EQ(cursor().column, 10);
  EXPECT_EQ(cellAttr(9, 5), 0x1E);
  EXPECT_EQ(cellAttr(10, 5), 0x70);
  EXPECT_EQ(cellAttr(80, 5), 0x70);
}

TEST(Console, BackspaceMovesLeftWithoutChangingACell) {
  Session s;
  moveTo(5, 2);
  // x goes to column 5 and y to 6, which leaves the cursor at 7; the backspace moves it back to 6,
  // and y stays in that cell.
  writeText("xy\x08");
  EXPECT_EQ(cursor().column, 6);
  EXPECT_EQ(cellChar(6, 2), 'y');
}

TEST(Console, HiddenCursorShowsAgainOnMoveInTheLastShape) {
  Session s;
  BIG_CURSOR();
  // Hiding keeps the shape, so the next move shows the big cursor again.
  HIDECURSOR();
  EXPECT_FALSE(cursor().visible);
  moveTo(3, 3);
  EXPECT_TRUE(cursor().visible);
  EXPECT_EQ(cursor().shape, CursorShape::Big);
  SMALL_CURSOR();
  EXPECT_EQ(cursor().shape, CursorShape::Small);
}

TEST(Console, NothingIsWrittenBelowTheLastRow) {
  Session s;
  Frame before = snapshot();
  // Row 26 is past the last row; the text is dropped and no cell changes.
  moveTo(1, 26);
  writeText("zzz");
  EXPECT_EQ(snapshot().cells, before.cells);
}

}  // namespace
}  // namespace tov::test
