#include "screen/terminal_frame.h"

#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "core/cp437.h"

namespace tov {
namespace {

// Mouse reporting: presses, releases and the wheel (1000), reported in the SGR form
// (1006), whose place numbers have no limit and which no typed text can be taken for.
constexpr const char* MOUSEON = "\x1b[?1000h\x1b[?1006h";
constexpr const char* MOUSEOFF = "\x1b[?1006l\x1b[?1000l";

// The background of a reversed cell whose foreground is the terminal's own.
constexpr int16_t TERMINALFOREGROUND = -2;

std::size_t cellIndex(int row, int column) {
  return std::size_t(row - 1) * SCREENCOLUMNS + std::size_t(column - 1);
}

// The terminal's line drawing character for each box and block glyph (double lines drawn
// single), or 0.
// clang-format off
constexpr std::pair<const char*, char> LINEDRAWING[] = {
    {"\xC4\xCD", 'q'}, {"\xB3\xBA", 'x'},
    {"\xDA\xC9\xD5\xD6", 'l'}, {"\xBF\xBB\xB8\xB7", 'k'},
    {"\xC0\xC8\xD4\xD3", 'm'}, {"\xD9\xBC\xBE\xBD", 'j'},
    {"\xC3\xCC\xC6\xC7", 't'}, {"\xB4\xB9\xB5\xB6", 'u'},
    {"\xC2\xCB\xD1\xD2", 'w'}, {"\xC1\xCA\xCF\xD0", 'v'},
    {"\xC5\xCE\xD8\xD7", 'n'}, {"\xB0\xB1\xB2", 'a'}, {"\xDB", '0'},
};
// clang-format on

char lineDrawingFor(uint8_t code) {
  for (const auto& [codes, line] : LINEDRAWING)
    if (std::strchr(codes, char(code)) != nullptr && code != 0) return line;
  return 0;
}

// A code's glyph as text: what a cell shows where the line drawing set does not serve, and
// all of the window title.
std::string textGlyph(uint8_t code, bool utf8) {
  return utf8 ? utf8Encode(cp437ToUnicode(code)) : cp437GlyphForDisplay(code);
}

// Colours are drawn where the terminal has them and the user wants them.
bool drawsColour(const TerminalDescription& d, bool wanted) {
  return wanted && d.colours >= 8 && !d.foreground.empty() && !d.background.empty();
}

}  // namespace

FrameWriter::FrameWriter(TerminalDescription description, bool colour, bool utf8)
    : d_(std::move(description)),
      colour_(drawsColour(d_, colour)),
      utf8_(utf8),
      table_(buildColourTable(colour_ ? d_.colours : 0)),
      looks_(d_, colour_) {
  // acsc pairs each VT100 line drawing letter with what this terminal wants sent for it in
  // its line drawing set: often the same letter, a code page's box character on others.
  std::map<char, char> drawable;
  for (std::size_t i = 0; i + 1 < d_.lineDrawingChars.size(); i += 2)
    drawable.emplace(d_.lineDrawingChars[i], d_.lineDrawingChars[i + 1]);
  for (int code = 0; code < 256; ++code) {
    Glyph& g = glyphs_[std::size_t(code)];
    auto line = drawable.find(lineDrawingFor(uint8_t(code)));
    if (!utf8_ && line != drawable.end() && line->first != 0 && !d_.lineDrawingOn.empty()) {
      g.bytes.assign(1, line->second);
      g.lineDrawing = true;
    } else {
      g.bytes = textGlyph(uint8_t(code), utf8_);
    }
  }
}

std::string FrameWriter::enter() const {
  // A keypad left in application mode by another program would send its digits as
  // sequences, some of them a VT100's F5 to F10.
  std::string out = d_.enterFullScreen + d_.keypadNumeric + d_.pasteOn;
  if (!utf8_) out += d_.lineDrawingEnable;
  // The user's cursor shape, asked for where it can be changed (DECRQSS), and then the
  // device attributes, which every terminal answers: their answer ends the wait for the
  // shape's.
  if (!d_.cursorStyle.empty()) out += CURSORSTYLEQUESTION;
  if (mouse_) out += MOUSEON;
  return out;
}

void FrameWriter::setUserCursorStyle(int style) { userCursorStyle_ = style; }

void FrameWriter::setKeyHint(std::string hint) { keyHint_ = std::move(hint); }

void FrameWriter::forget() {
  repaint_ = true;
  looks_.forget();
  lineDrawing_ = Tristate::Unknown;
  atRow_ = atColumn_ = -1;
  cursorShown_ = Tristate::Unknown;
  cursorStyle_ = -1;
  cursorColour_.clear();
  title_.clear();
}

FrameWriter::Painted FrameWriter::painted(uint8_t ch, const Look& look) const {
  Painted p;
  p.known = true;
  if (glyphs_[ch].bytes != " " && !(look.styles & style::Invisible)) {
    p.glyph = ch;
    p.look = look;
    return p;
  }
  // A blank shows only its background, and an underline if it has one.
  p.glyph = ' ';
  p.look.foreground = 0;
  if (look.styles & style::Reverse)
    p.look.background = look.foreground == TERMINALDEFAULT ? TERMINALFOREGROUND : look.foreground;
  else
    p.look.background = look.background;
  p.look.styles = look.styles & style::Underline;
  return p;
}

bool FrameWriter::fits(const Look& state, const Painted& p) const {
  if (p.glyph == ' ') return painted(' ', state).look == p.look;
  return state == p.look;
}

void FrameWriter::setLook(const Look& to, std::string& out) {
  // A change by the capabilities one by one may reset the character set.
  if (looks_.set(to, out)) lineDrawing_ = Tristate::Unknown;
}

void FrameWriter::setLineDrawing(bool on, std::string& out) {
  if (utf8_ || d_.lineDrawingOn.empty()) return;
  Tristate wanted = on ? Tristate::Yes : Tristate::No;
  if (lineDrawing_ == wanted) return;
  out += on ? d_.lineDrawingOn : d_.lineDrawingOff;
  lineDrawing_ = wanted;
}

// The shortest bytes that take the terminal's cursor from where it stands to (row, column).
std::string FrameWriter::movement(int row, int column) const {
  if (atRow_ == row && atColumn_ == column) return {};
  if (column == 0 && atRow_ == row) return std::string("\r");
  if (column == 0 && atRow_ >= 0 && row == atRow_ + 1) return std::string("\r\n");
  std::string best = d_.moveTo(row, column);
  if (atRow_ == row && atColumn_ >= 0 && column > atColumn_ && !d_.cursorForward.empty()) {
    std::string forward = d_.forward(column - atColumn_);
    if (!forward.empty() && forward.size() < best.size()) best = forward;
  }
  return best;
}

void FrameWriter::moveTo(int row, int column, std::string& out) {
  out += movement(row, column);
  atRow_ = row;
  atColumn_ = column;
}

Look FrameWriter::cellLook(const CellMemory& cells, int row, int column) const {
  return table_[cells[cellOffset(column, row) + 1]];
}

// Bytes to step over the unchanged cells from `fromColumn` up to `toColumn` by writing them
// again, or -1 where that cannot be done in the present look and character set.
int FrameWriter::gapCost(const CellMemory& cells, const View& view, int row, int fromColumn,
                         int toColumn, const Look& state) const {
  if (fromColumn < 1 || !view.shows(row)) return -1;
  int cost = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    uint8_t ch = cells[cellOffset(column, row)];
    Painted p = painted(ch, cellLook(cells, row, column));
    const Glyph& g = glyphs_[ch];
    bool charsetFits = utf8_ || d_.lineDrawingOn.empty() || p.glyph == ' ' ||
                       lineDrawing_ == (g.lineDrawing ? Tristate::Yes : Tristate::No);
    if (!fits(state, p) || !charsetFits) return -1;
    cost += int(g.bytes.size());
  }
  return cost;
}

// Whether the rest of the row, from `column`, is best cleared with one erase: all of it
// blanks of one look, enough of them changed, and nothing beyond the screen's right edge
// that the erase would spoil.
bool FrameWriter::erasesRest(const CellMemory& cells, const View& view, int row, int column,
                             const Look& look) const {
  if (d_.clearToEnd.empty() || (look.styles & (style::Reverse | style::Underline)) != 0)
    return false;
  Painted blank = painted(' ', look);
  if (!d_.backgroundErase && blank.look.background != TERMINALDEFAULT) return false;
  bool rightEdge = view.left + SCREENCOLUMNS == view.columns;
  if (!rightEdge && !(blank == painted(' ', table_[ATTRPLAIN]))) return false;
  int changed = 0;
  for (int c = column; c <= SCREENCOLUMNS; ++c) {
    Painted p = painted(cells[cellOffset(c, row)], cellLook(cells, row, c));
    if (!(p == blank)) return false;
    if (!(shown_[cellIndex(row, c)] == p)) ++changed;
  }
  return changed > int(d_.clearToEnd.size());
}

void FrameWriter::writeCell(uint8_t ch, const Look& look, const Painted& p, const View& view,
                            int row, int column, std::string& out) {
  const Glyph& g = glyphs_[ch];
  if (!looks_.known() || !fits(looks_.current(), p)) setLook(look, out);
  if (p.glyph != ' ') setLineDrawing(g.lineDrawing, out);
  const std::string& bytes = p.glyph == ' ' ? glyphs_[' '].bytes : g.bytes;
  bool lastCell = atRow_ == view.rows - 1 && atColumn_ == view.columns - 1;
  if (lastCell && d_.autoMargins && !d_.lateWrap) {
    // The bottom right cell of a terminal that wraps at once: writing it would scroll the
    // whole screen, unless wrapping can be switched off for it.
    if (!d_.autoMarginsOff.empty()) out += d_.autoMarginsOff + bytes + d_.autoMarginsOn;
  } else {
    out += bytes;
  }
  shown_[cellIndex(row, column)] = p;
  if (++atColumn_ >= view.columns) atRow_ = atColumn_ = -1;  // wrapped, or waiting to
}

void FrameWriter::repaint(const View& view, std::string& out) {
  // The page's own background, attribute 7's, fills the screen and the window around it.
  const Look& surround = table_[ATTRPLAIN];
  setLook(surround, out);
  out += d_.clearScreen;
  atRow_ = atColumn_ = 0;
  bool erasedInLook = d_.backgroundErase || surround.background == TERMINALDEFAULT;
  shown_.fill(erasedInLook ? painted(' ', surround) : Painted{});
  if (erasedInLook) return;
  // Without background erase, the window's margins get spaces of their own.
  int shownRows = view.shownRows();
  for (int row = 0; row < view.rows; ++row) {
    bool screenRow = row >= view.top && row < view.top + shownRows;
    std::pair<int, int> spans[2] = {{0, screenRow ? view.left : view.columns},
                                    {view.left + SCREENCOLUMNS, view.columns}};
    for (auto [from, to] : spans) {
      if (!screenRow && from > 0) continue;
      if (row == view.rows - 1 && to == view.columns && d_.autoMargins && !d_.lateWrap) --to;
      if (from >= to) continue;
      moveTo(row, from, out);
      out.append(std::size_t(to - from), ' ');
      atColumn_ = to;
      if (atColumn_ >= view.columns) atRow_ = atColumn_ = -1;
    }
  }
}

void FrameWriter::drawTitle(const CellMemory& cells, std::string& out) {
  if (d_.titleStart.empty()) return;
  // Row 1's parts (the title, the page name), with the runs of blanks between them shortened.
  std::string title;
  int blanks = 0;
  for (int column = 1; column <= SCREENCOLUMNS; ++column) {
    uint8_t ch = cells[cellOffset(column, 1)];
    if (ch == ' ' || ch == 0) {
      ++blanks;
      continue;
    }
    if (!title.empty()) title += blanks > 1 ? " - " : std::string(std::size_t(blanks), ' ');
    blanks = 0;
    title += textGlyph(ch, utf8_);
  }
  if (!keyHint_.empty()) title += " (" + keyHint_ + ")";
  if (title == title_) return;
  out += d_.titleStart + title + d_.titleEnd;
  title_ = title;
}

// A dark cursor vanishes on the page's black and a light one on its grey: the cursor takes
// the colour that stands out against the background of the cell it is on.
const char* FrameWriter::cursorColourOn(const Look& cell) const {
  int16_t background = (cell.styles & style::Reverse) ? cell.foreground : cell.background;
  if (background == TERMINALDEFAULT) return nullptr;  // the user's cursor suits the default
  static constexpr bool LIGHT[8] = {false, true, true, true, false, false, true, true};
  bool light = background >= 8 || LIGHT[background & 7];
  return light ? "#000000" : "#ffffff";
}

void FrameWriter::drawCursor(const CellMemory& cells, const CursorState& cursor, const View& view,
                             std::string& out) {
  bool visible = cursor.visible && cursor.row >= 1 && cursor.row <= SCREENROWS &&
                 cursor.column >= 1 && cursor.column <= SCREENCOLUMNS && view.shows(cursor.row);
  if (!visible) {
    // A hidden cursor rests on the highlight, where screen readers and braille displays
    // look for it. One that cannot be hidden stands there too, or else waits at the end of
    // the status line, out of the way.
    bool onHighlight = cursor.highlightRow >= 1 && cursor.highlightRow <= SCREENROWS &&
                       cursor.highlightColumn >= 1 && cursor.highlightColumn <= SCREENCOLUMNS &&
                       view.shows(cursor.highlightRow);
    if (!d_.cursorHidden.empty() && cursorShown_ != Tristate::No) out += d_.cursorHidden;
    if (!d_.cursorHidden.empty()) cursorShown_ = Tristate::No;
    if (onHighlight)
      moveTo(view.terminalRow(cursor.highlightRow), view.terminalColumn(cursor.highlightColumn),
             out);
    else if (d_.cursorHidden.empty())
      moveTo(view.terminalRow(SCREENROWS), view.terminalColumn(SCREENCOLUMNS), out);
    return;
  }
  moveTo(view.terminalRow(cursor.row), view.terminalColumn(cursor.column), out);
  if (cursorShown_ != Tristate::Yes) out += d_.cursorNormal;
  cursorShown_ = Tristate::Yes;
  // Steady shapes, as the console's: a bar for overwrite (an underline would hide in the
  // field's underscores), a block for insert.
  int style = cursor.shape == CursorShape::Big ? 2 : 6;
  if (!d_.cursorStyle.empty() && cursorStyle_ != style) {
    out += d_.cursorStyleOf(style);
    styleChanged_ = true;
  }
  cursorStyle_ = style;
  const char* colour =
      colour_ ? cursorColourOn(cellLook(cells, cursor.row, cursor.column)) : nullptr;
  if (colour != nullptr && !d_.cursorColour.empty() && cursorColour_ != colour) {
    out += d_.cursorColourOf(colour);
    cursorColour_ = colour;
  }
}

void FrameWriter::frame(const CellMemory& cells, const CursorState& cursor, const View& view,
                        std::string& out) {
  if (!message_.empty()) {
    message_.clear();
    repaint_ = true;
  }
  // A view scrolled to another part of the screen is drawn anew.
  if (repaint_ || !(view == drawnView_)) {
    repaint(view, out);
    repaint_ = false;
    drawnView_ = view;
  }
  // The window title carries row 1 where the view leaves it out, and the second key for the
  // F-keys where the terminal may keep them: both without touching a cell of the page.
  if (view.kind == View::Kind::WithoutTitleRow || !keyHint_.empty()) drawTitle(cells, out);
  for (int row = view.firstRow; row <= SCREENROWS; ++row) {
    if (!view.shows(row)) continue;
    int terminalRow = view.terminalRow(row);
    for (int column = 1; column <= SCREENCOLUMNS; ++column) {
      uint8_t ch = cells[cellOffset(column, row)];
      Look look = cellLook(cells, row, column);
      Painted p = painted(ch, look);
      if (shown_[cellIndex(row, column)] == p) continue;
      int terminalColumn = view.terminalColumn(column);
      if (atRow_ == terminalRow && atColumn_ >= view.left && atColumn_ < terminalColumn) {
        // Writing the few unchanged cells in between again can be shorter than a move, in
        // the present look or in the one the next cell needs anyway.
        int from = column - (terminalColumn - atColumn_);
        int limit = int(movement(terminalRow, terminalColumn).size());
        int cost = looks_.known() ? gapCost(cells, view, row, from, column, looks_.current()) : -1;
        // (A change of look by the capabilities one by one may reset the character set.)
        if (looks_.combined() && (cost < 0 || cost > limit)) {
          cost = gapCost(cells, view, row, from, column, look);
          if (cost >= 0 && cost <= limit) setLook(look, out);
        }
        if (cost >= 0 && cost <= limit)
          for (int c = from; c < column; ++c) {
            uint8_t gap = cells[cellOffset(c, row)];
            bool blank = painted(gap, cellLook(cells, row, c)).glyph == ' ';
            out += blank ? glyphs_[' '].bytes : glyphs_[gap].bytes;
            ++atColumn_;
          }
      }
      if (erasesRest(cells, view, row, column, look)) {
        moveTo(terminalRow, terminalColumn, out);
        if (!looks_.known() || !fits(looks_.current(), p)) setLook(look, out);
        out += d_.clearToEnd;
        for (int c = column; c <= SCREENCOLUMNS; ++c) shown_[cellIndex(row, c)] = p;
        break;
      }
      moveTo(terminalRow, terminalColumn, out);
      writeCell(ch, look, p, view, row, column, out);
    }
  }
  drawCursor(cells, cursor, view, out);
}

void FrameWriter::tooSmall(const View& view, std::string& out) {
  std::vector<std::string> lines = tooSmallMessage(view.rows, view.columns);
  std::string message = std::to_string(view.rows) + "x" + std::to_string(view.columns);
  for (const std::string& line : lines) message += "\n" + line;
  if (!repaint_ && message == message_) return;
  message_ = message;
  repaint_ = false;
  setLook(Look{}, out);
  out += d_.clearScreen;
  atRow_ = atColumn_ = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    moveTo(int(i), 0, out);
    out += lines[i];
    atColumn_ += int(lines[i].size());
    if (atColumn_ >= view.columns) atRow_ = atColumn_ = -1;
  }
  if (!d_.cursorHidden.empty() && cursorShown_ != Tristate::No) out += d_.cursorHidden;
  if (!d_.cursorHidden.empty()) cursorShown_ = Tristate::No;
}

std::string FrameWriter::restore(const View& view) const {
  std::string out = d_.resetLook;
  if (!utf8_) out += d_.lineDrawingOff;
  if (!cursorColour_.empty()) out += d_.cursorColourReset;
  // The user's own cursor shape: as the terminal reported it; else, where the installer
  // changed it, style 0, the user's default in most terminals (a description's Se is often
  // a fixed block); else it is left alone.
  if (styleChanged_) out += d_.cursorStyleOf(userCursorStyle_ >= 0 ? userCursorStyle_ : 0);
  out += d_.cursorNormal;
  out += d_.pasteOff;
  if (mouse_) out += MOUSEOFF;
  // The page is cleared even where there is an alternate screen to leave: GNU screen takes
  // the control but, by default, keeps one screen only.
  out += d_.clearScreen;
  out += d_.moveTo(view.rows > 0 ? view.rows - 1 : 0, 0);
  out += d_.leaveFullScreen;
  return out;
}

}  // namespace tov
