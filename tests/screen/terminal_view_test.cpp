// Where the screen goes in windows of every size, and which description stands in for a
// terminal type the database lacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "screen/terminal_description.h"
#include "screen/terminal_view.h"

namespace tov::test {
namespace {

// Expected placement for one window size; top and left are the terminal offsets of screen row 1
// and column 1, and the rows firstRow to lastRow are shown above the status line, e.g. 31x100
// gives top (31-25)/2 = 3 and left (100-80)/2 = 10.
struct ViewCase {
  const char* name;
  int rows, columns;
  View::Kind kind;
  int top, left, firstRow, lastRow;
};

class Views : public testing::TestWithParam<ViewCase> {};

TEST_P(Views, Planned) {
  const ViewCase& c = GetParam();
  View v = planView(c.rows, c.columns);
  EXPECT_EQ(v.kind, c.kind);
  // A too small window has no placement, so the zeros in those cases are never compared.
  if (c.kind == View::Kind::TooSmall) return;
  EXPECT_EQ(v.top, c.top);
  EXPECT_EQ(v.left, c.left);
  EXPECT_EQ(v.firstRow, c.firstRow);
  EXPECT_EQ(v.lastRow, c.lastRow);
  // The status line sits on the last shown terminal row: for 31x100 that is 25 - 1 + 3 = 27, for
  // 24 rows 24 - 1 + 0 = 23.
  EXPECT_EQ(v.terminalRow(25), std::min(c.rows, 25) - 1 + c.top) << "the status line shows";
  EXPECT_EQ(v.shownRows(), std::min(c.rows, 25));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Views,
    testing::Values(ViewCase{"exact", 25, 80, View::Kind::Whole, 0, 0, 1, 24},
                    ViewCase{"one_row_short", 24, 80, View::Kind::WithoutTitleRow, 0, 0, 2, 24},
                    ViewCase{"one_row_short_wider", 24, 101, View::Kind::WithoutTitleRow, 0, 10, 2,
                             24},
                    ViewCase{"tmux_pane", 23, 80, View::Kind::WithoutTitleRow, 0, 0, 2, 23},
                    ViewCase{"twenty", 20, 120, View::Kind::WithoutTitleRow, 0, 20, 2, 20},
                    ViewCase{"larger", 31, 100, View::Kind::Whole, 3, 10, 1, 24},
                    ViewCase{"odd_margins", 26, 81, View::Kind::Whole, 0, 0, 1, 24},
                    ViewCase{"too_few_rows", 19, 120, View::Kind::TooSmall, 0, 0, 0, 0},
                    ViewCase{"too_few_columns", 50, 79, View::Kind::TooSmall, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A short window's view scrolls as little as it takes to show the focus row, and keeps the
// status line; a view that holds all rows never moves.
struct FocusCase {
  const char* name;
  int rows;
  // Applied in order, each result feeding the next followFocus, so a case tests scrolling from
  // wherever the previous focus left the view.
  std::vector<int> focus;  // focus rows, one after the other
  int firstRow, lastRow;   // the view after the last
};

class Focus : public testing::TestWithParam<FocusCase> {};

// After every step the focus row and row 25 must be shown and the number of shown rows must stay
// the same; the final firstRow and lastRow are compared only once, at the end.
TEST_P(Focus, TheViewHoldsTheFocusRow) {
  const FocusCase& c = GetParam();
  View v = planView(c.rows, 80);
  for (int row : c.focus) {
    v = followFocus(v, row);
    EXPECT_TRUE(v.shows(row)) << row;
    EXPECT_TRUE(v.shows(25));
    EXPECT_EQ(v.shownRows(), std::min(c.rows, 25));
  }
  EXPECT_EQ(v.firstRow, c.firstRow);
  EXPECT_EQ(v.lastRow, c.lastRow);
}

// Traced for 21 rows, where rows 2 to 21 start in view: focus 24 shifts the window to 5..24, then
// focus 3 shifts it back only as far as 3..22. Focus 25 never scrolls, because the status line is
// always shown.
INSTANTIATE_TEST_SUITE_P(Heights, Focus,
                         testing::Values(FocusCase{"last_field_20", 20, {2, 22}, 4, 22},
                                         FocusCase{"last_field_23", 23, {22}, 2, 23},
                                         FocusCase{"list_end_then_top_21", 21, {24, 3}, 3, 22},
                                         FocusCase{
                                             "status_line_keeps_the_view", 20, {24, 25}, 6, 24},
                                         FocusCase{"small_steps_22", 22, {22, 23, 24, 23}, 4, 24},
                                         FocusCase{"whole_screen_never_moves", 25, {24, 2}, 1, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Views, TheTooSmallMessageFitsAndSaysHowToLeave) {
  // The sizes are sampled in steps of 3 rows and 4 columns below the smallest usable size; each
  // message must fit both ways and contain a 'q' somewhere.
  for (int rows = 1; rows < FEWESTROWS; rows += 3)
    for (int columns = 1; columns < 80; columns += 4) {
      std::vector<std::string> lines = tooSmallMessage(rows, columns);
      ASSERT_FALSE(lines.empty()) << rows << "x" << columns;
      ASSERT_LE(int(lines.size()), rows);
      std::string all;
      for (const std::string& line : lines) {
        ASSERT_LE(int(line.size()), columns) << line;
        // Lines are joined with spaces, so a phrase wrapped over two lines can still be found as a
        // whole.
        all += line + " ";
      }
      EXPECT_NE(all.find('q'), std::string::npos) << all;
    }
  // 19x60 is one row short but wide enough that the first line is not wrapped early, so its exact
  // text can be compared.
  std::vector<std::string> roomy = tooSmallMessage(19, 60);
  EXPECT_EQ(roomy.front(), "The installer needs a window of at least 80 x 20; this one");
  std::string all;
  for (const std::string& line : roomy) all += line + " ";
  EXPECT_NE(all.find("tmux set status off"), std::string::npos) << all;
}

struct StandInCase {
  const char* term;
  const char* builtIn;
};

class StandIns : public testing::TestWithParam<StandInCase> {};

TEST_P(StandIns, XtermLikeNamesGetXtermOthersAnsi) {
  EXPECT_EQ(builtInNameFor(GetParam().term), GetParam().builtIn);
}

INSTANTIATE_TEST_SUITE_P(Names, StandIns,
                         testing::Values(StandInCase{"xterm-kitty", "xterm-256color"},
                                         StandInCase{"xterm-ghostty", "xterm-256color"},
                                         StandInCase{"foot-extra", "xterm-256color"},
                                         StandInCase{"alacritty", "xterm-256color"},
                                         StandInCase{"wezterm", "xterm-256color"},
                                         StandInCase{"tmux-256color", "xterm-256color"},
                                         StandInCase{"contour-direct", "xterm-256color"},
                                         StandInCase{"sun-color", "ansi"},
                                         StandInCase{"vt52", "ansi"}, StandInCase{"", "ansi"}),
                         [](const auto& info) {
                           // Parameter names may hold only letters, digits and underscores, so
                           // "xterm-kitty" becomes "xterm_kitty" and the empty TERM, which would
                           // give an empty name, becomes "unset".
                           std::string n = info.param.term;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n.empty() ? std::string("unset") : n;
                         });

}  // namespace
}  // namespace tov::test
