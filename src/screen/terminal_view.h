// Where the 80 x 25 screen goes in a terminal window of any size. The cell memory is always
// 80 x 25; only the view of it changes:
// - 25 rows or more: all of it, centred, the rest of the window in the screen's background;
// - 24 rows: rows 2 to 25 (row 1 holds only the title and the page name, which go to the
//   window title where the terminal has one);
// - smaller: no screen, a message that fits and says how to leave.
#pragma once
#include <string>
#include <vector>

namespace tov {

struct View {
  enum class Kind { Whole, WithoutTitleRow, TooSmall };
  Kind kind = Kind::TooSmall;
  int rows = 0, columns = 0;  // the terminal's
  int firstRow = 1;           // the screen row shown at the top of the view
  int top = 0, left = 0;      // where that row's column 1 stands, 0-based

  bool shows(int screenRow) const { return kind != Kind::TooSmall && screenRow >= firstRow; }
  int terminalRow(int screenRow) const { return top + screenRow - firstRow; }
  int terminalColumn(int screenColumn) const { return left + screenColumn - 1; }
  bool operator==(const View&) const = default;
};

View planView(int rows, int columns);

// The message for a window too small for the view, as lines that fit `columns` and `rows`
// (as much of it as fits when nothing does whole).
std::vector<std::string> tooSmallMessage(int rows, int columns);

}  // namespace tov
