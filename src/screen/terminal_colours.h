// How PC text attributes look on a terminal: colours and a few styles for each of the 256
// attributes, computed once from what the terminal offers.
#pragma once
#include <array>
#include <cstdint>

namespace tov {

namespace style {
constexpr uint8_t Bold = 1, Underline = 2, Reverse = 4, Blink = 8, Invisible = 16;
}

// The terminal's own foreground or background, whatever the user set it to.
constexpr int16_t TERMINALDEFAULT = -1;

struct Look {
  int16_t foreground = TERMINALDEFAULT;  // the terminal's colour numbers
  int16_t background = TERMINALDEFAULT;
  uint8_t styles = 0;
  bool operator==(const Look&) const = default;
};

using ColourTable = std::array<Look, 256>;

// PC colour numbers run blue-green-red where the terminal's run red-green-blue.
constexpr std::array<int16_t, 8> PCTOTERMINAL = {0, 4, 2, 6, 1, 5, 3, 7};

// colourCount: how many colours the terminal has; fewer than 8 (or none wanted, as with
// NO_COLOR) gives the monochrome adapter's look.
ColourTable buildColourTable(int colourCount);

}  // namespace tov
