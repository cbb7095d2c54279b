/*
 * Decides how the fixed 80 x 25 screen sits in a window. planView picks the kind and centres it,
 * and followFocus scrolls the partial view to a row. tooSmallMessage gives the longest prepared
 * text that wraps within the window.
 */
#include "screen/terminal_view.h"

#include <cstdio>

#include "screen/cells.h"

namespace tov {
namespace {

// Words laid into lines of at most `width` characters; false if a word is longer.
bool wrap(const std::string& text, int width, std::vector<std::string>& lines) {
  lines.clear();
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word wider than the window makes this text unusable, so the caller tries a shorter one.
    if (int(word.size()) > width) return false;
    // The +1 is the space that would join the word.
    if (!line.empty() && int(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

}  // namespace

View planView(int rows, int columns) {
  View v;
  v.rows = rows;
  v.columns = columns;
  if (columns < SCREENCOLUMNS || rows < FEWESTROWS) return v;
  // With 100 columns, left is 10.
  v.left = (columns - SCREENCOLUMNS) / 2;
  if (rows < SCREENROWS) {
    v.kind = View::Kind::WithoutTitleRow;
    v.firstRow = 2;
    // With 20 rows, rows 2 to 20 plus the status line fill all 20 terminal rows, and top stays 0.
    v.lastRow = rows;  // rows 2 to `rows` above the status line
    return v;
  }
  v.kind = View::Kind::Whole;
  // Integer division puts an odd extra row below: 30 rows give top 2.
  v.top = (rows - SCREENROWS) / 2;
  return v;
}

View followFocus(View view, int focusRow) {
  // Row 1 and the status row never scroll the view.
  if (view.kind != View::Kind::WithoutTitleRow || focusRow < 2 || focusRow >= SCREENROWS)
    return view;
  int span = view.lastRow - view.firstRow;
  if (focusRow < view.firstRow) view.firstRow = focusRow;
  // The height is kept. With rows 2 to 20 shown and focus on 23, the view becomes rows 5 to 23.
  if (focusRow > view.lastRow) view.firstRow = focusRow - span;
  view.lastRow = view.firstRow + span;
  return view;
}

std::vector<std::string> tooSmallMessage(int rows, int columns) {
  char size[32];
  std::snprintf(size, sizeof size, "%d x %d", columns, rows);
  const std::string texts[] = {
      std::string("The installer needs a window of at least 80 x 20; this one is ") + size +
          ". Make it larger (in tmux, \"tmux set status off\" gives the pane one more row), or "
          "press q, Esc or F9 to leave without saving.",
      std::string("Needs 80 x 20, this is ") + size + ". Enlarge it or press q to leave.",
      "Needs 80 x 20. Press q to leave.",
      "80x20 needed. q: quit",
      "q: quit",
      "q",
  };
  std::vector<std::string> lines;
  // wrap clears lines on each try, so a failed text leaves nothing behind.
  for (const std::string& text : texts)
    if (wrap(text, columns, lines) && int(lines.size()) <= rows) return lines;
  // Empty when even "q" does not fit, e.g. with no columns.
  return {};
}

}  // namespace tov
