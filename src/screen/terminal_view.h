// Where the 80 x 25 screen goes in a terminal window of any size. The cell memory is always
// 80 x 25; only the view of it changes:
// - 25 rows or more: all of it, centred, the rest of the window in the screen's background;
// - 20 to 24 rows: the status line (row 25) on the bottom row and, above it, as many of rows
//   2 to 24 as fit, scrolled to hold the row with the focus (row 1 holds only the title and
//   the page name, which go to the window title where the terminal has one);
// - smaller: no screen, a message that fits and says what is needed and how to leave.
#pragma once
#include <string>
#include <vector>

namespace tov {

// The fewest rows a window needs for a view.
constexpr int FEWESTROWS = 20;

struct View {
  enum class Kind { Whole, WithoutTitleRow, TooSmall };
  Kind kind = Kind::TooSmall;
  int rows = 0, columns = 0;  // the terminal's
  int firstRow = 1;           // the screen row shown at the top of the view
  int lastRow = 24;           // the last shown above the status line, which is always shown
  int top = 0, left = 0;      // where the first row's column 1 stands, 0-based

  bool shows(int screenRow) const {
    return kind != Kind::TooSmall &&
           (screenRow == 25 || (screenRow >= firstRow && screenRow <= lastRow));
  }
  // The status line comes right below the last row shown.
  int terminalRow(int screenRow) const {
    return top + (screenRow == 25 ? lastRow + 1 : screenRow) - firstRow;
  }
  // How many terminal rows the view takes, the status line included.
  int shownRows() const { return lastRow - firstRow + 2; }
  int terminalColumn(int screenColumn) const { return left + screenColumn - 1; }
  bool operator==(const View&) const = default;
};

View planView(int rows, int columns);

// The view scrolled, as little as it takes, to show `focusRow` (the row of the highlight,
// the line editor or the message); unchanged where that row shows already.
View followFocus(View view, int focusRow);

// The message for a window too small for the view, as lines that fit `columns` and `rows`
// (as much of it as fits when nothing does whole).
std::vector<std::string> tooSmallMessage(int rows, int columns);

}  // namespace tov
