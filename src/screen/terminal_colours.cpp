#include "screen/terminal_colours.h"

namespace tov {
namespace {

// Light grey on black (attribute 7) is the terminal's default pair 0; the pair number it
// would have had goes to black on black instead.
short pairNumber(int index, int greyOnBlack) {
  if (index == greyOnBlack) return 0;
  if (index == 0) return short(greyOnBlack);
  return short(index);
}

}  // namespace

ColourTable buildColourTable(bool colours, int colourCount, int pairCount) {
  ColourTable table;
  if (!colours) {
    // The monochrome adapter's look: a light background is reverse video, the intensity
    // bit is bold, foreground 1 on black is underlined, black on black is not seen.
    for (int a = 0; a < 256; ++a) {
      int fg = a & 0x0F, bg = (a >> 4) & 7;
      uint8_t s = 0;
      if (bg != 0) s |= style::Reverse;
      if (fg & 8) s |= style::Bold;
      if (bg == 0 && (fg & 7) == 1) s |= style::Underline;
      if (bg == 0 && (fg & 7) == 0) s |= style::Invisible;
      if (a & 0x80) s |= style::Blink;
      table.looks[std::size_t(a)].styles = s;
    }
    return table;
  }

  bool bright = colourCount >= 16 && pairCount >= 129;
  int foregrounds = bright ? 16 : 8;
  int greyOnBlack = 7;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < foregrounds; ++fg) {
      int index = bg * foregrounds + fg;
      short pair = pairNumber(index, greyOnBlack);
      if (pair == 0) continue;
      short terminalFg = short(PCTOTERMINAL[std::size_t(fg & 7)] + ((fg & 8) ? 8 : 0));
      table.pairs.push_back({pair, terminalFg, PCTOTERMINAL[std::size_t(bg)]});
    }
  for (int a = 0; a < 256; ++a) {
    int fg = a & 0x0F, bg = (a >> 4) & 7;
    ColourTable::Look& look = table.looks[std::size_t(a)];
    if (bright) {
      look.pair = pairNumber(bg * 16 + fg, greyOnBlack);
    } else {
      look.pair = pairNumber(bg * 8 + (fg & 7), greyOnBlack);
      if (fg & 8) look.styles |= style::Bold;
    }
    if (a & 0x80) look.styles |= style::Blink;
  }
  return table;
}

}  // namespace tov
