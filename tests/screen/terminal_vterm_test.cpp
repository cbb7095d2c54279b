// The frame writer's bytes played on libvterm, a terminal emulator that full-screen
// programs (Neovim among them) are tested against: after every frame of a real run, the
// emulator's cells are the cell memory's, and its cursor is the run's cursor, in position,
// visibility and shape. The run opens the line editor in both modes; an ERR message and a
// page that hides the cursor follow.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>

#include "core/cp437.h"
#include "core/texts.h"
#include "harness.h"
#include "screen/frame.h"
#include "screen/status.h"
#include "screen/terminal_frame.h"

namespace tov::test {
namespace {

class VTermScreenOf {
 public:
  VTermScreenOf(int rows, int columns) : vt_(vterm_new(rows, columns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = &VTermScreenOf::property,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }

  void play(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    return c;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }
  bool cursorVisible = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;

 private:
  static int property(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VTermScreenOf*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    return 1;
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

// A colour as libvterm keeps it: the terminal's default, or an index.
int16_t colourOf(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
    return TERMINALDEFAULT;
  return VTERM_COLOR_IS_INDEXED(&c) ? int16_t(c.indexed.idx) : int16_t(-100);
}

// Cells and cursor of the emulator against the frame; the first difference, or empty.
std::string difference(const VTermScreenOf& term, const Frame& f, const ColourTable& table) {
  for (int row = 1; row <= SCREENROWS; ++row)
    for (int column = 1; column <= SCREENCOLUMNS; ++column) {
      std::string at = " at row " + std::to_string(row) + " column " + std::to_string(column);
      uint8_t ch = f.cells[cellOffset(column, row)];
      Look want = table[f.cells[cellOffset(column, row) + 1]];
      VTermScreenCell got = term.cell(row - 1, column - 1);
      Look seen{colourOf(got.fg, true), colourOf(got.bg, false), 0};
      if (got.attrs.reverse) seen.styles |= style::Reverse;
      if (got.attrs.bold) seen.styles |= style::Bold;
      if (got.attrs.underline) seen.styles |= style::Underline;
      if (got.attrs.blink) seen.styles |= style::Blink;
      auto background = [](const Look& l) {
        return (l.styles & style::Reverse) ? l.foreground : l.background;
      };
      bool blank = ch == ' ' || ch == 0;
      char32_t glyph = got.chars[0] == 0 ? U' ' : char32_t(got.chars[0]);
      if (blank) {
        if (glyph != U' ') return "a blank shows a glyph" + at;
        if (background(seen) != background(want)) return "a blank's background" + at;
        continue;
      }
      if (glyph != cp437ToUnicode(ch)) return "glyph" + at;
      if (!(seen == want)) return "look" + at;
    }
  const CursorState& c = f.cursor;
  if (term.cursorVisible != c.visible) return "cursor visibility";
  if (!c.visible) return {};
  VTermPos pos = term.cursor();
  if (pos.row != c.row - 1 || pos.col != c.column - 1)
    return "cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1);
  int shape =
      c.shape == CursorShape::Big ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_BAR_LEFT;
  if (term.cursorShape != shape) return "cursor shape";
  return {};
}

// Plays every frame in order, as the terminal back end would send them.
void expectEveryFrameShown(const std::vector<Frame>& frames) {
  TerminalDescription d = builtInDescription("xterm-256color");
  FrameWriter writer(d, true, true);
  ColourTable table = buildColourTable(d.colours);
  VTermScreenOf term(SCREENROWS, SCREENCOLUMNS);
  term.play(writer.enter());
  View view = planView(SCREENROWS, SCREENCOLUMNS);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string out;
    writer.frame(frames[i].cells, frames[i].cursor, view, out);
    term.play(out);
    std::string diff = difference(term, frames[i], table);
    ASSERT_EQ(diff, "") << "frame " << i;
  }
}

TEST(Emulated, TheLineEditorInBothModesIsShownAsItIs) {
  Installation inst;
  RunResult r = runInstaller(
      inst.dir.path(), {key::F1, key::Down, key::Down, key::Down, key::Down, key::Enter, '7',
                        key::Insert, '5', key::Left, key::Insert, key::Enter, key::F10, key::F9});
  ASSERT_FALSE(r.ranOutOfKeys);
  bool small = false, big = false, hidden = false;
  for (const Frame& f : r.frames) {
    small |= f.cursor.visible && f.cursor.shape == CursorShape::Small;
    big |= f.cursor.visible && f.cursor.shape == CursorShape::Big;
    hidden |= !f.cursor.visible;
  }
  ASSERT_TRUE(small && big && hidden) << "the run shows both shapes and a hidden cursor";
  expectEveryFrameShown(r.frames);
}

TEST(Emulated, AnErrMessageIsShownAsItIs) {
  Session s;
  drawFrame(IMSG19);
  s.keys.push({'x', 'y'});
  ERR(IMSG20);
  ERR(IMSG21);
  ASSERT_TRUE(s.keys.lastFrame().cursor.visible);
  expectEveryFrameShown(s.keys.frames);
}

}  // namespace
}  // namespace tov::test
