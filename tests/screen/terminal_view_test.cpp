// Where the screen goes in windows of every size, and which description stands in for a
// terminal type the database lacks.
#include <gtest/gtest.h>

#include "screen/terminal_description.h"
#include "screen/terminal_view.h"

namespace tov::test {
namespace {

struct ViewCase {
  const char* name;
  int rows, columns;
  View::Kind kind;
  int top, left, firstRow;
};

class Views : public testing::TestWithParam<ViewCase> {};

TEST_P(Views, Planned) {
  const ViewCase& c = GetParam();
  View v = planView(c.rows, c.columns);
  EXPECT_EQ(v.kind, c.kind);
  if (c.kind == View::Kind::TooSmall) return;
  EXPECT_EQ(v.top, c.top);
  EXPECT_EQ(v.left, c.left);
  EXPECT_EQ(v.firstRow, c.firstRow);
  EXPECT_EQ(v.terminalRow(25), c.rows == 24 ? 23 : c.top + 24) << "the status line shows";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Views,
    testing::Values(ViewCase{"exact", 25, 80, View::Kind::Whole, 0, 0, 1},
                    ViewCase{"one_row_short", 24, 80, View::Kind::WithoutTitleRow, 0, 0, 2},
                    ViewCase{"one_row_short_wider", 24, 101, View::Kind::WithoutTitleRow, 0, 10, 2},
                    ViewCase{"larger", 31, 100, View::Kind::Whole, 3, 10, 1},
                    ViewCase{"odd_margins", 26, 81, View::Kind::Whole, 0, 0, 1},
                    ViewCase{"too_few_rows", 23, 120, View::Kind::TooSmall, 0, 0, 0},
                    ViewCase{"too_few_columns", 50, 79, View::Kind::TooSmall, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Views, TheTooSmallMessageFitsAndSaysHowToLeave) {
  for (int rows = 1; rows < 24; rows += 3)
    for (int columns = 1; columns < 80; columns += 4) {
      std::vector<std::string> lines = tooSmallMessage(rows, columns);
      ASSERT_FALSE(lines.empty()) << rows << "x" << columns;
      ASSERT_LE(int(lines.size()), rows);
      std::string all;
      for (const std::string& line : lines) {
        ASSERT_LE(int(line.size()), columns) << line;
        all += line + " ";
      }
      EXPECT_NE(all.find('q'), std::string::npos) << all;
    }
  std::vector<std::string> roomy = tooSmallMessage(20, 60);
  EXPECT_EQ(roomy.front(), "The installer needs a window of at least 80 x 24; this one");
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
                           std::string n = info.param.term;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n.empty() ? std::string("unset") : n;
                         });

}  // namespace
}  // namespace tov::test
