#include "pages/menu.h"

#include <cstdio>

#include "core/texts.h"
#include "resfile/openfiles.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/frame.h"

namespace tov {
namespace {

constexpr int ENTRIES = 7;
constexpr int FIRSTROW = 10;
constexpr int COLUMN = 4;

// Driver pages are offered only while their catalog is open.
bool offered(int entry) {
  switch (entry) {
    case 2: return DRIVERSFH > 0;
    case 3: return PRINTERSFH > 0;
    case 4: return SCANNERSFH > 0;
    default: return true;
  }
}

void keyLabel(int entry) {
  if (entry < 5) {
    char label[16];
    std::snprintf(label, sizeof label, " F%u: ", unsigned(entry + 1));
    writeText(label);
  } else {
    writeText(entry == 5 ? " F9: " : "F10: ");
  }
}

}  // namespace

KEYCODE SELECTPAGE() {
  drawFrame(IMSG18);
  for (int entry = 0; entry < ENTRIES; ++entry) {
    if (!offered(entry)) continue;
    moveTo(COLUMN, FIRSTROW + entry);
    setAttribute(ATTRKEY);
    keyLabel(entry);
    setAttribute(ATTRPLAIN);
    writeText(slotText(PAGENAME + entry));
  }
  HIDECURSOR();
  return GETKEY();
}

}  // namespace tov
