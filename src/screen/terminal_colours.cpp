#include "screen/terminal_colours.h"

namespace tov {

ColourTable buildColourTable(int colourCount) {
  ColourTable table;
  for (int a = 0; a < 256; ++a) {
    int fg = a & 0x0F, bg = (a >> 4) & 7;
    Look& look = table[std::size_t(a)];
    if (a & 0x80) look.styles |= style::Blink;
    if (colourCount < 8) {
      // The monochrome adapter's look: a light background is reverse video, the intensity
      // bit is bold, foreground 1 on black is underlined, black on black is not seen.
      if (bg != 0) look.styles |= style::Reverse;
      if (fg & 8) look.styles |= style::Bold;
      if (bg == 0 && (fg & 7) == 1) look.styles |= style::Underline;
      if (bg == 0 && (fg & 7) == 0) look.styles |= style::Invisible;
      continue;
    }
    look.foreground = PCTOTERMINAL[std::size_t(fg & 7)];
    look.background = PCTOTERMINAL[std::size_t(bg)];
    if (fg & 8) {
      // Bright colours where the terminal has them; bold, which most terminals show
      // brighter, where it has only eight.
      if (colourCount >= 16)
        look.foreground = int16_t(look.foreground + 8);
      else
        look.styles |= style::Bold;
    }
  }
  return table;
}

}  // namespace tov
