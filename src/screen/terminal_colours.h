// How PC text attributes look on a terminal: a colour pair and a few styles for each of
// the 256 attributes, computed once from what the terminal offers.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace tov {

namespace style {
constexpr uint8_t Bold = 1, Underline = 2, Reverse = 4, Blink = 8, Invisible = 16;
}

struct ColourTable {
  struct Look {
    short pair = 0;
    uint8_t styles = 0;
  };
  struct Pair {
    short pair;
    short foreground;  // the terminal's colour numbers
    short background;
  };
  std::array<Look, 256> looks{};
  std::vector<Pair> pairs;  // to initialise; pair 0 is the terminal's light grey on black
};

// PC colour numbers run blue-green-red where the terminal's run red-green-blue.
constexpr std::array<short, 8> PCTOTERMINAL = {0, 4, 2, 6, 1, 5, 3, 7};

// colours: the terminal has colours at all; colourCount and pairCount as it reports them.
ColourTable buildColourTable(bool colours, int colourCount, int pairCount);

}  // namespace tov
