#include "pages/colours.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/config.h"
#include "core/heap.h"
#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/status.h"

namespace tov {
namespace {

// The box: columns 15 to 65, rows 5 to 20 (1-based).
constexpr int LEFT = 15, TOP = 5, RIGHT = 65, BOTTOM = 20;
constexpr int TEXTCOLUMN = 17;

constexpr uint8_t TOPLEFT = 0xDA, TOPRIGHT = 0xBF, BOTTOMLEFT = 0xC0, BOTTOMRIGHT = 0xD9;
constexpr uint8_t HORIZONTAL = 0xC4, VERTICAL = 0xB3;

// The copies being edited, by their block bytes 12 to 15.
struct Attributes {
  uint8_t normal, inverse, bright, dim;
};

uint8_t nextForeground(uint8_t a) { return uint8_t((a & 0xF0) | ((a + 1) & 0x0F)); }
// The background steps through its 8 colours and never touches the blink bit.
uint8_t nextBackground(uint8_t a) { return uint8_t((a & 0x8F) | ((((a >> 4) + 1) & 0x07) << 4)); }
uint8_t nextLowColour(uint8_t a) { return uint8_t((a & 0xF8) | ((a + 1) & 0x07)); }

void drawBox() {
  setAttribute(ATTRPLAIN);
  const std::string blank(std::size_t(RIGHT - LEFT), ' ');
  for (int row = TOP; row < BOTTOM; ++row) {
    moveTo(LEFT, row);
    writeText(blank);
  }
  const std::string line(std::size_t(RIGHT - LEFT - 1), char(HORIZONTAL));
  moveTo(LEFT, TOP);
  writeChar(TOPLEFT);
  writeText(line);
  writeChar(TOPRIGHT);
  moveTo(LEFT, BOTTOM);
  writeChar(BOTTOMLEFT);
  writeText(line);
  writeChar(BOTTOMRIGHT);
  for (int row = TOP + 1; row < BOTTOM; ++row) {
    moveTo(LEFT, row);
    writeChar(VERTICAL);
    moveTo(RIGHT, row);
    writeChar(VERTICAL);
  }
  // From "F10 to use these colours" on row 19 up to "F1 to change the normal colour".
  for (int i = 0; i <= IMSG31 - IMSG25; ++i) {
    moveTo(TEXTCOLUMN, BOTTOM - 1 - i);
    writeText(slotText(IMSG25 + i));
  }
}

void drawSamples(const Attributes& a) {
  const std::array<std::pair<int, uint8_t>, 4> samples = {
      {{IMSG32, a.normal}, {IMSG33, a.bright}, {IMSG34, a.inverse}, {IMSG35, a.dim}}};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    moveTo(TEXTCOLUMN, TOP + 1 + int(i));
    setAttribute(samples[i].second);
    writeText(slotText(samples[i].first));
  }
}

// Returns false on F9 and F10, which end the editing.
bool change(Attributes& a, KEYCODE k) {
  switch (k) {
    case key::F1: a.normal = nextForeground(a.normal); break;
    case key::F2: a.bright = nextForeground(a.bright); break;
    case key::F3: a.inverse = nextBackground(a.inverse); break;
    case key::F4: a.dim = nextForeground(a.dim); break;
    case key::F5:
      // One background for the application: inverse text takes it as its foreground.
      a.normal = nextBackground(a.normal);
      a.bright = nextBackground(a.bright);
      a.dim = nextBackground(a.dim);
      a.inverse = nextLowColour(a.inverse);
      break;
    case key::F9:
    case key::F10: return false;
    default: break;
  }
  return true;
}

}  // namespace

void EDITCOLOURS() {
  HeapBuffer beneath(GETSCREENTEXT(LEFT - 1, TOP - 1, RIGHT - LEFT + 1, BOTTOM - TOP + 1));
  if (beneath == nullptr) return;

  Attributes a{THECONFIG[cfg::NORMALATTR], THECONFIG[cfg::INVERSEATTR], THECONFIG[cfg::BRIGHTATTR],
               THECONFIG[cfg::DIMATTR]};
  drawBox();
  // The field under the box is no longer what the user looks at.
  forgetHighlight();
  KEYCODE k;
  do {
    drawSamples(a);
    setAttribute(ATTRPLAIN);
    HIDECURSOR();
    k = GETKEY();
    // A click on a line of the box that names a key is that key.
    const MouseEvent& e = mouseEvent();
    if (k == key::Mouse && e.action == MouseEvent::Action::Press && e.column > LEFT &&
        e.column < RIGHT && e.row > TOP && e.row < BOTTOM)
      k = functionKeyAt(e.column, e.row);
  } while (change(a, k));

  if (k == key::F10) {
    THECONFIG[cfg::NORMALATTR] = a.normal;
    THECONFIG[cfg::INVERSEATTR] = a.inverse;
    THECONFIG[cfg::BRIGHTATTR] = a.bright;
    THECONFIG[cfg::DIMATTR] = a.dim;
  }
  PUTSCREENTEXT(LEFT - 1, TOP - 1, beneath.get());
}

}  // namespace tov
