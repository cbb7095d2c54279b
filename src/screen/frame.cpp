/*
 * Draws every page's frame: a plain cleared screen, row 1 filled inverse as a bar holding the
 * IMSG7 text, then the status text.
 */
#include "screen/frame.h"

#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/status.h"

namespace tov {

void drawFrame(int statusTextNumber) {
  setAttribute(ATTRPLAIN);
  clearScreen();
  setAttribute(ATTRINVERSE);
  moveTo(1, 1);
  clearToEol();
  writeText(slotText(IMSG7));
  showStatus(statusTextNumber);
}

}  // namespace tov
