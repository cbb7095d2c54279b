// Turns the cell memory into the bytes a terminal needs, and nothing more: only cells whose
// look changed are written, the colour state changes only where the next cell needs it, the
// cursor moves the shortest way. The caller sends what one call appends in one write.
#pragma once
#include <array>
#include <string>

#include "screen/cells.h"
#include "screen/console.h"
#include "screen/terminal_colours.h"
#include "screen/terminal_description.h"
#include "screen/terminal_sgr.h"
#include "screen/terminal_view.h"

namespace tov {

// DECRQSS for the cursor style, then primary device attributes.
constexpr const char* CURSORSTYLEQUESTION = "\x1bP$q q\x1b\\\x1b[c";

class FrameWriter {
 public:
  // colour: draw in colour (the terminal has colours and the user wants them). utf8: the
  // locale is UTF-8; otherwise lines come from the terminal's line drawing set where it
  // has one, and other glyphs as the locale shows them.
  FrameWriter(TerminalDescription description, bool colour, bool utf8);

  // Taking the terminal: the alternate screen, the keypad's digits, the line drawing set.
  std::string enter() const;
  // What the terminal shows is unknown (taken anew, resized): the next frame draws all.
  void forget();
  // Appends what makes the terminal show `cells` and `cursor` through `view`.
  void frame(const CellMemory& cells, const CursorState& cursor, const View& view,
             std::string& out);
  // Appends the message for a window too small for any view (once, until it changes).
  void tooSmall(const View& view, std::string& out);
  // Everything that gives the terminal back as it was found: default look and cursor
  // shape, a visible cursor, and either the main screen back or this page cleared with the
  // cursor on the bottom row. Fixed for a view, so it can be prepared for a signal handler.
  std::string restore(const View& view) const;

  bool colour() const { return colour_; }
  // The cursor style the terminal reported before the installer changed it (DECSCUSR's
  // number), to be put back on the way out.
  void setUserCursorStyle(int style);
  // A word for the window title, after row 1's text, at every size (empty: none).
  void setKeyHint(std::string hint);
  // Mouse reporting while the installer runs (SGR reports, X10 ones where the terminal has
  // no SGR), where the terminal has a mouse; off again on the way out.
  void setMouseReporting(bool on) { mouse_ = on && !d_.mouseKey.empty(); }

 private:
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;
  };
  // A cell as it looks: spaces reduced to their background (and underline).
  struct Painted {
    bool known = false;
    uint8_t glyph = ' ';
    Look look{};
    bool operator==(const Painted&) const = default;
  };
  enum class Tristate { Unknown, No, Yes };

  Painted painted(uint8_t ch, const Look& look) const;
  bool fits(const Look& state, const Painted& p) const;
  bool erasesRest(const CellMemory& cells, const View& view, int row, int column,
                  const Look& look) const;
  void setLook(const Look& to, std::string& out);
  void setLineDrawing(bool on, std::string& out);
  std::string movement(int row, int column) const;
  void moveTo(int row, int column, std::string& out);
  void writeCell(uint8_t ch, const Look& look, const Painted& p, const View& view, int row,
                 int column, std::string& out);
  void repaint(const View& view, std::string& out);
  void drawCursor(const CellMemory& cells, const CursorState& cursor, const View& view,
                  std::string& out);
  const char* cursorColourOn(const Look& cell) const;
  void drawTitle(const CellMemory& cells, std::string& out);
  int gapCost(const CellMemory& cells, const View& view, int row, int fromColumn, int toColumn,
              const Look& state) const;
  Look cellLook(const CellMemory& cells, int row, int column) const;

  TerminalDescription d_;
  bool colour_;
  bool utf8_;
  ColourTable table_;
  LookEncoder looks_;
  std::array<Glyph, 256> glyphs_;

  std::array<Painted, std::size_t(SCREENROWS) * SCREENCOLUMNS> shown_{};
  Tristate lineDrawing_ = Tristate::Unknown;
  int atRow_ = -1, atColumn_ = -1;  // the terminal's cursor, -1 where unknown
  Tristate cursorShown_ = Tristate::Unknown;
  int cursorStyle_ = -1;
  bool styleChanged_ = false;  // the installer set a cursor style during the run
  int userCursorStyle_ = -1;   // as the terminal reported it, -1 where unknown
  std::string cursorColour_;   // the cursor colour set, empty while the user's
  std::string title_;
  std::string keyHint_;
  bool mouse_ = false;
  std::string message_;  // the too-small message shown, empty while the view is shown
  bool repaint_ = true;
  View drawnView_;  // the view the last frame was drawn through
};

}  // namespace tov
