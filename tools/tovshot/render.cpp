/*
 * Draws a Frame into a palette image whose pixel values index PCPALETTE. renderFrame first
 * resolves all 256 code page 437 codes to a font and glyph through glyphTable. drawCell then
 * paints each cell's 8x16 pixels in its attribute's foreground or background colour. drawCursor
 * runs last and paints over the cursor's rows.
 */
#include "render.h"

#include "core/cp437.h"

namespace tov::shot {
namespace {

// Pixel rows of the cell that the cursor fills: the adapter's underline (scan lines 6-7
// of 8) and its block, stretched to a 16-line cell.
struct CursorRows {
  int first, last;
};
constexpr CursorRows SMALLCURSOR = {13, 14};
constexpr CursorRows BIGCURSOR = {6, 15};

struct LookAlike {
  char32_t wanted, drawn;
};
// A look-alike is tried only when no font has the character itself.
constexpr std::array<LookAlike, 2> LOOKALIKES = {{{U'\u25C4', U'\u25C0'}, {U'\u25BA', U'\u25B6'}}};

struct GlyphRef {
  const PsfFont* font = nullptr;
  int glyph = -1;
};

// Fonts are searched in the order given. A GlyphRef with a null font means none of them has the
// character.
GlyphRef findGlyph(std::span<const PsfFont> fonts, char32_t ch) {
  for (const PsfFont& font : fonts)
    if (int glyph = font.glyphFor(ch); glyph >= 0) return {&font, glyph};
  return {};
}

// Where every code of code page 437 finds its glyph, worked out once per picture.
std::array<GlyphRef, 256> glyphTable(std::span<const PsfFont> fonts) {
  std::array<GlyphRef, 256> table{};
  for (int code = 0; code < 256; ++code) {
    char32_t ch = cp437ToUnicode(uint8_t(code));
    GlyphRef ref = findGlyph(fonts, ch);
    for (const LookAlike& alike : LOOKALIKES)
      if (ref.font == nullptr && alike.wanted == ch) ref = findGlyph(fonts, alike.drawn);
    table[std::size_t(code)] = ref;
  }
  return table;
}

// Where a glyph is missing: a hollow box in the middle of the cell.
bool missingGlyphPixel(int x, int y) {
  bool inside = x >= 1 && x <= 6 && y >= 4 && y <= 12;
  bool edge = x == 1 || x == 6 || y == 4 || y == 12;
  return inside && edge;
}

void drawCell(IndexedImage& image, int column, int row, GlyphRef ref, uint8_t attribute) {
  // The low nibble is the foreground and bits 4 to 6 the background, so bit 7 (blink) is dropped.
  // For example, 0x9E gives foreground 14 on background 1.
  uint8_t foreground = attribute & 0x0F;
  uint8_t background = (attribute >> 4) & 0x07;
  for (int y = 0; y < CELLHEIGHT; ++y) {
    for (int x = 0; x < CELLWIDTH; ++x) {
      // Font pixels are picked by integer scaling. A 16-pixel-wide font samples every other column
      // (x * 16 / 8), and an 8-line font repeats each row twice (y * 8 / 16).
      bool ink = ref.font != nullptr ? ref.font->pixel(ref.glyph, x * ref.font->width() / CELLWIDTH,
                                                       y * ref.font->height() / CELLHEIGHT)
                                     : missingGlyphPixel(x, y);
      image.at(column * CELLWIDTH + x, row * CELLHEIGHT + y) = ink ? foreground : background;
    }
  }
}

// The cursor column and row count from 1. A hidden cursor or one off the screen draws nothing. The
// cursor takes the foreground colour of the cell beneath it.
void drawCursor(IndexedImage& image, const Frame& frame) {
  const CursorState& cursor = frame.cursor;
  if (!cursor.visible || cursor.column < 1 || cursor.column > SCREENCOLUMNS || cursor.row < 1 ||
      cursor.row > SCREENROWS)
    return;
  CursorRows rows = cursor.shape == CursorShape::Big ? BIGCURSOR : SMALLCURSOR;
  uint8_t colour = frame.attr(cursor.column, cursor.row) & 0x0F;
  for (int y = rows.first; y <= rows.last; ++y)
    for (int x = 0; x < CELLWIDTH; ++x)
      image.at((cursor.column - 1) * CELLWIDTH + x, (cursor.row - 1) * CELLHEIGHT + y) = colour;
}

}  // namespace

IndexedImage renderFrame(const Frame& frame, std::span<const PsfFont> fonts) {
  std::array<GlyphRef, 256> glyphs = glyphTable(fonts);
  IndexedImage image(SCREENCOLUMNS * CELLWIDTH, SCREENROWS * CELLHEIGHT);
  for (int row = 0; row < SCREENROWS; ++row) {
    for (int column = 0; column < SCREENCOLUMNS; ++column) {
      // cellOffset takes column and row from 1, while the pixel loops count from 0. Each cell is a
      // character byte followed by its attribute byte.
      std::size_t at = cellOffset(column + 1, row + 1);
      drawCell(image, column, row, glyphs[frame.cells[at]], frame.cells[at + 1]);
    }
  }
  drawCursor(image, frame);
  return image;
}

}  // namespace tov::shot
