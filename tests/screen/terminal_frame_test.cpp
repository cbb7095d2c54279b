// The frame writer's bytes played on a small terminal emulator of the test's own: whatever
// changes between frames, the terminal shows the cell memory exactly, through every view.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <random>

#include "core/cp437.h"
#include "screen/terminal_frame.h"

namespace tov::test {
namespace {

// Just enough of an ECMA-48 terminal for what the writer may send: cursor addressing and
// forward moves, CR and LF, erase in display and line (with the background), SGR, the DEC
// line drawing set, UTF-8. Strings (OSC) and private modes are read and ignored.
class Emulator {
 public:
  struct Cell {
    char32_t ch = ' ';
    Look look{};
    bool lineDrawing = false;
  };

  Emulator(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(std::size_t(rows * columns)) {}

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  const Cell& at(int row, int column) const {
    return cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  std::string title;

 private:
  std::size_t step(const std::string& b, std::size_t i) {
    auto c = uint8_t(b[i]);
    if (c == 0x1b) return escape(b, i + 1);
    if (c == '\r') column_ = 0;
    if (c == '\n' && row_ + 1 < rows_) ++row_;
    if (c == 0x0e || c == 0x0f) lineDrawing_ = c == 0x0e;
    if (c < 0x20 || c == 0x7f) return i + 1;
    // UTF-8
    char32_t ch = c;
    std::size_t length = 1;
    if (c >= 0xC0) {
      length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      ch = c & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length; ++k) ch = (ch << 6) | (uint8_t(b[i + k]) & 0x3F);
    }
    if (pendingWrap_) {
      column_ = 0;
      if (row_ + 1 < rows_) ++row_;
      pendingWrap_ = false;
    }
    Cell& cell = cells_[std::size_t(row_) * std::size_t(columns_) + std::size_t(column_)];
    cell = {ch, look_, lineDrawing_};
    if (column_ + 1 < columns_)
      ++column_;
    else
      pendingWrap_ = true;
    return i + length;
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    char kind = b[i];
    if (kind == '(') {
      lineDrawing_ = b[i + 1] == '0';
      return i + 2;
    }
    if (kind == ']') {  // OSC: the title, up to BEL
      std::size_t end = b.find('\a', i);
      std::string body = b.substr(i + 1, end - i - 1);
      if (body.rfind("2;", 0) == 0) title = body.substr(2);
      return end + 1;
    }
    if (kind != '[') return i + 1;
    std::size_t end = i + 1;
    while (uint8_t(b[end]) < 0x40) ++end;
    std::string p = b.substr(i + 1, end - i - 1);
    csi(p, b[end]);
    return end + 1;
  }

  static std::vector<int> numbers(const std::string& p) {
    std::vector<int> n;
    std::size_t at = 0;
    do {
      std::size_t semi = p.find(';', at);
      n.push_back(int(std::strtol(p.substr(at, semi - at).c_str(), nullptr, 10)));
      at = semi == std::string::npos ? semi : semi + 1;
    } while (at != std::string::npos);
    return n;
  }

  void erase(int row, int from, int to) {
    for (int c = from; c < to; ++c)
      cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(c)] = {
          ' ', Look{0, look_.background, 0}, false};
  }

  void csi(const std::string& p, char final) {
    if (!p.empty() && (p[0] == '?' || p.back() == ' ')) return;  // modes, cursor shape
    std::vector<int> n = numbers(p);
    pendingWrap_ = false;
    switch (final) {
      case 'H':
        row_ = std::max(n[0], 1) - 1;
        column_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
        break;
      case 'C': column_ = std::min(column_ + std::max(n[0], 1), columns_ - 1); break;
      case 'K': erase(row_, column_, columns_); break;
      case 'J':
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
        if (n[0] == 2)
          for (int r = 0; r <= row_; ++r) erase(r, 0, columns_);
        break;
      case 'm': sgr(n); break;
      default: break;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t k = 0; k < n.size(); ++k) {
      int v = n[k];
      if (v == 0) look_ = Look{};
      if (v == 1) look_.styles |= style::Bold;
      if (v == 4) look_.styles |= style::Underline;
      if (v == 5) look_.styles |= style::Blink;
      if (v == 7) look_.styles |= style::Reverse;
      if (v == 8) look_.styles |= style::Invisible;
      if (v == 22) look_.styles &= uint8_t(~style::Bold);
      if (v == 24) look_.styles &= uint8_t(~style::Underline);
      if (v == 25) look_.styles &= uint8_t(~style::Blink);
      if (v == 27) look_.styles &= uint8_t(~style::Reverse);
      if (v == 28) look_.styles &= uint8_t(~style::Invisible);
      if (v >= 30 && v <= 37) look_.foreground = int16_t(v - 30);
      if (v >= 90 && v <= 97) look_.foreground = int16_t(v - 90 + 8);
      if (v == 39) look_.foreground = TERMINALDEFAULT;
      if (v >= 40 && v <= 47) look_.background = int16_t(v - 40);
      if (v >= 100 && v <= 107) look_.background = int16_t(v - 100 + 8);
      if (v == 49) look_.background = TERMINALDEFAULT;
      if ((v == 38 || v == 48) && k + 2 < n.size() && n[k + 1] == 5) {
        (v == 38 ? look_.foreground : look_.background) = int16_t(n[k + 2]);
        k += 2;
      }
    }
  }

  int rows_, columns_;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  bool lineDrawing_ = false;
  Look look_{};
};

// What a cell of the cell memory must look like on the terminal: its glyph and look, a
// blank only by its background (and underline).
// A terminal that wraps at once from its last column (no xenl) and cannot stop wrapping
// keeps its bottom right cell unwritten: writing it would scroll the screen away.
// The box and block glyphs that the terminal's line drawing set draws outside UTF-8.
const std::string LINEDRAWN =
    "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5"
    "\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB";

void expectShown(const Emulator& e, const CellMemory& cells, const CursorState& cursor,
                 const View& view, const ColourTable& table, const TerminalDescription& d,
                 bool utf8, const std::string& context) {
  bool lastCellUnwritten = d.autoMargins && !d.lateWrap && d.autoMarginsOff.empty();
  // The terminal's cursor is the cursor, on the cell it names, which keeps its own look.
  if (cursor.visible && view.shows(cursor.row)) {
    ASSERT_EQ(e.row(), view.terminalRow(cursor.row)) << context;
    ASSERT_EQ(e.column(), view.terminalColumn(cursor.column)) << context;
  }
  for (int row = view.firstRow; row <= SCREENROWS; ++row)
    for (int column = 1; column <= SCREENCOLUMNS && view.shows(row); ++column) {
      if (lastCellUnwritten && view.terminalRow(row) == view.rows - 1 &&
          view.terminalColumn(column) == view.columns - 1)
        continue;
      uint8_t ch = cells[cellOffset(column, row)];
      Look want = table[cells[cellOffset(column, row) + 1]];
      const Emulator::Cell& got = e.at(view.terminalRow(row), view.terminalColumn(column));
      bool blank = ch == ' ' || ch == 0 || (want.styles & style::Invisible) ||
                   (!utf8 && cp437GlyphForDisplay(ch) == " ");  // 0xFF, a no-break space
      auto background = [](const Look& l) {
        return (l.styles & style::Reverse) ? l.foreground : l.background;
      };
      if (blank) {
        ASSERT_TRUE(got.ch == ' ' || (got.look.styles & style::Invisible))
            << context << " row " << row << " column " << column;
        ASSERT_EQ(background(got.look), background(want)) << context << " " << row << "," << column;
        ASSERT_EQ(got.look.styles & style::Underline, want.styles & style::Underline);
        continue;
      }
      char32_t glyph = utf8 ? cp437ToUnicode(ch) : char32_t(uint8_t(cp437GlyphForDisplay(ch)[0]));
      // The solid block only where the terminal's set has one (xterm's has not).
      bool line = !utf8 && LINEDRAWN.find(char(ch)) != std::string::npos &&
                  (ch != 0xDB || d.lineDrawingChars.find('0') != std::string::npos);
      if (line) glyph = got.ch;  // which line character is the glyph table's business
      ASSERT_EQ(got.lineDrawing, line) << context << " row " << row << " column " << column;
      ASSERT_EQ(got.ch, glyph) << context << " row " << row << " column " << column;
      ASSERT_EQ(got.look, want) << context << " row " << row << " column " << column;
    }
}

struct FrameCase {
  const char* name;
  const char* description;
  int rows, columns;
  bool utf8 = true;  // otherwise the C locale: line drawing and ASCII stand-ins
};

class Frames : public testing::TestWithParam<FrameCase> {};

// Random rectangles of random characters and attributes, random cursors, frame after
// frame: the emulated terminal always shows what the cell memory holds, and nothing but
// the surroundings' background outside the view.
TEST_P(Frames, TheTerminalShowsTheCellMemoryAfterEveryFrame) {
  const FrameCase& c = GetParam();
  TerminalDescription d = builtInDescription(c.description);
  std::string locale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, c.utf8 ? "C.UTF-8" : "C");
  FrameWriter writer(d, true, c.utf8);
  std::setlocale(LC_CTYPE, locale.c_str());
  ColourTable table = buildColourTable(d.colours);
  View view = planView(c.rows, c.columns);
  Emulator e(c.rows, c.columns);
  std::mt19937 random(7);
  CellMemory cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = ATTRPLAIN;
  CursorState cursor;
  cursor.visible = false;
  std::string out = writer.enter();
  for (int frame = 0; frame < 300; ++frame) {
    int rectangles = frame == 0 ? 0 : int(random() % 4);
    for (int r = 0; r < rectangles; ++r) {
      int top = 1 + int(random() % 25), left = 1 + int(random() % 80);
      int height = 1 + int(random() % (26 - top)), width = 1 + int(random() % (81 - left));
      bool blanks = random() % 2 == 0;
      uint8_t attribute = uint8_t(random() % 3 == 0 ? ATTRPLAIN : random() % 256);
      for (int row = top; row < top + height; ++row)
        for (int column = left; column < left + width; ++column) {
          std::size_t at = cellOffset(column, row);
          cells[at] = blanks ? ' ' : uint8_t(random() % 256);
          cells[at + 1] = attribute;
        }
    }
    cursor.visible = random() % 3 == 0;
    cursor.shape = random() % 2 == 0 ? CursorShape::Small : CursorShape::Big;
    cursor.row = 1 + int(random() % 25);
    cursor.column = 1 + int(random() % 80);
    // A short window's view follows the cursor about the screen.
    view = followFocus(view, cursor.row);
    writer.frame(cells, cursor, view, out);
    e.play(out);
    out.clear();
    expectShown(e, cells, cursor, view, table, d, c.utf8, "frame " + std::to_string(frame));
    if (HasFatalFailure()) return;
  }
  for (int row = 0; row < c.rows; ++row)
    for (int column = 0; column < c.columns; ++column) {
      bool inView = row >= view.top && row < view.top + view.shownRows() && column >= view.left &&
                    column < view.left + SCREENCOLUMNS;
      if (inView) continue;
      ASSERT_EQ(e.at(row, column).look.background, 0) << row << "," << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, Frames,
                         testing::Values(FrameCase{"xterm_80x25", "xterm-256color", 25, 80},
                                         FrameCase{"xterm_80x24", "xterm-256color", 24, 80},
                                         FrameCase{"xterm_80x20", "xterm-256color", 20, 80},
                                         FrameCase{"ansi_90x22", "ansi", 22, 90},
                                         FrameCase{"xterm_larger", "xterm-256color", 31, 97},
                                         FrameCase{"ansi_80x25", "ansi", 25, 80},
                                         FrameCase{"ansi_larger", "ansi", 30, 100},
                                         FrameCase{"xterm_line_drawing", "xterm-256color", 25, 80,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A highlight moving from one field label to the next: the bytes of the changed cells and
// the two moves to them, with no reset of the colour state that the cells do not need.
TEST(Frames, AHighlightMoveCostsLittleMoreThanItsCells) {
  FrameWriter writer(builtInDescription("xterm-256color"), true, true);
  View view = planView(25, 80);
  CellMemory cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = ATTRPLAIN;
  auto label = [&](int row, uint8_t attribute) {
    const std::string text = "            Memory type:";
    for (std::size_t i = 0; i < text.size(); ++i) {
      cells[cellOffset(4 + int(i), row)] = uint8_t(text[i]);
      cells[cellOffset(4 + int(i), row) + 1] = attribute;
    }
  };
  label(2, ATTRINVERSE);
  label(3, ATTRPLAIN);
  CursorState hidden;
  hidden.visible = false;
  std::string out;
  writer.frame(cells, hidden, view, out);
  out.clear();
  label(2, ATTRPLAIN);
  label(3, ATTRINVERSE);
  writer.frame(cells, hidden, view, out);
  int changed = 2 * 24;
  EXPECT_LE(double(out.size()) / changed, 1.6) << out;
  EXPECT_EQ(out.find("\x1b[0"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[m"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b(B"), std::string::npos) << out;
}

// The way out gives back what the run changed and nothing else: the cursor shape the
// terminal reported, or its default where none was reported but the shape was changed, or
// no shape at all where the installer never set one; the cursor colour where it was set;
// bracketed paste off; the page cleared before the alternate screen is left (GNU screen keeps
// one screen only). A description's padding never goes out.
struct RestoreCase {
  const char* name;
  bool editorShown;
  int reported;  // the style the terminal reported, -1 for none
  std::vector<std::string> present, absent;
};

class Restore : public testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, GivesBackWhatTheRunChanged) {
  const RestoreCase& c = GetParam();
  FrameWriter writer(builtInDescription("xterm-256color"), true, true);
  View view = planView(25, 80);
  CellMemory cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = ATTRPLAIN;
  CursorState cursor;
  cursor.visible = c.editorShown;
  cursor.row = 10;
  std::string out;
  writer.frame(cells, cursor, view, out);
  if (c.reported >= 0) writer.setUserCursorStyle(c.reported);
  std::string back = writer.restore(view);
  for (const std::string& s : c.present) EXPECT_NE(back.find(s), std::string::npos) << s;
  for (const std::string& s : c.absent) EXPECT_EQ(back.find(s), std::string::npos) << s;
  EXPECT_LT(back.find("\x1b[2J"), back.find("\x1b[?1049l")) << "cleared, then left";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Restore,
    testing::Values(RestoreCase{"never_shown", false, -1, {"\x1b[?2004l"}, {" q", "\x1b]112"}},
                    RestoreCase{"shown_unreported", true, -1, {"\x1b[0 q", "\x1b]112\a"}, {}},
                    RestoreCase{"shown_reported", true, 4, {"\x1b[4 q"}, {"\x1b[0 q"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The window title: row 1's text where the view leaves row 1 out; the second key for the
// F-keys, where it is asked for, at every size; no title at all otherwise. The page's
// cells stay as they are.
struct TitleCase {
  const char* name;
  int rows;
  const char* hint;
  const char* title;  // what the terminal's title becomes
};

class Titles : public testing::TestWithParam<TitleCase> {};

TEST_P(Titles, CarryRowOneAndTheSecondKey) {
  const TitleCase& c = GetParam();
  FrameWriter writer(builtInDescription("xterm-256color"), true, true);
  writer.setKeyHint(c.hint);
  View view = planView(c.rows, 80);
  CellMemory cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = ATTRPLAIN;
  const std::string row1 = "TOV installer        MENU";
  for (std::size_t i = 0; i < row1.size(); ++i) cells[cellOffset(4 + int(i), 1)] = uint8_t(row1[i]);
  CursorState hidden;
  hidden.visible = false;
  Emulator e(c.rows, 80);
  e.title = "the user's";
  std::string out;
  writer.frame(cells, hidden, view, out);
  e.play(out);
  EXPECT_EQ(e.title, c.title);
  ColourTable table = buildColourTable(256);
  expectShown(e, cells, hidden, view, table, builtInDescription("xterm-256color"), true, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Titles,
    testing::Values(TitleCase{"whole_no_hint", 25, "", "the user's"},
                    TitleCase{"short_no_hint", 22, "", "TOV installer - MENU"},
                    TitleCase{"whole_hint", 25, "Esc then 1-9, 0 for F1-F10",
                              "TOV installer - MENU (Esc then 1-9, 0 for F1-F10)"},
                    TitleCase{"short_hint", 20, "Esc then 1-9, 0 for F1-F10",
                              "TOV installer - MENU (Esc then 1-9, 0 for F1-F10)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A hidden cursor rests on the highlight's first cell, in every view that shows its row,
// also where the terminal cannot hide it; without a highlight, or with the highlight out
// of the view, a cursor that cannot be hidden waits at the end of the status line.
TEST(Frames, AHiddenCursorRestsOnTheHighlight) {
  struct Case {
    const char* description;
    bool canHide;
    int rows, columns;
    int highlightColumn, highlightRow;  // 0: no highlight
    int terminalRow, terminalColumn;    // where the terminal's cursor must stand
  };
  const Case cases[] = {
      {"xterm-256color", true, 25, 80, 4, 3, 2, 3},
      {"xterm-256color", true, 24, 80, 44, 7, 5, 43},
      {"xterm-256color", true, 31, 97, 4, 22, 24, 11},
      {"ansi", true, 25, 80, 4, 3, 2, 3},
      {"xterm-256color", false, 25, 80, 4, 3, 2, 3},
      {"xterm-256color", false, 25, 80, 0, 0, 24, 79},
      {"xterm-256color", false, 24, 80, 4, 1, 23, 79},
  };
  for (const Case& c : cases) {
    TerminalDescription d = builtInDescription(c.description);
    if (!c.canHide) d.cursorHidden.clear();
    FrameWriter writer(d, true, true);
    View view = planView(c.rows, c.columns);
    CellMemory cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = ATTRPLAIN;
    CursorState cursor;
    cursor.visible = false;
    cursor.highlightColumn = c.highlightColumn;
    cursor.highlightRow = c.highlightRow;
    Emulator e(c.rows, c.columns);
    std::string out = writer.enter();
    writer.frame(cells, cursor, view, out);
    e.play(out);
    std::string context = std::string(c.description) + (c.canHide ? " " : " unhidden ") +
                          std::to_string(c.rows) + "x" + std::to_string(c.columns) + " at " +
                          std::to_string(c.highlightColumn) + "," + std::to_string(c.highlightRow);
    EXPECT_EQ(std::pair(e.row(), e.column()), std::pair(c.terminalRow, c.terminalColumn))
        << context;
  }
}

TEST(Frames, PaddingNeverGoesOut) {
  EXPECT_EQ(withoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(withoutPadding("\x1b[m\x0f$<2/>x$<1.5*>"), "\x1b[m\x0fx");
  EXPECT_EQ(withoutPadding("$<not padding>"), "$<not padding>");
}

}  // namespace
}  // namespace tov::test
