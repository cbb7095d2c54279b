#include "pages/menu.h"

#include <cstdio>

#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/frame.h"

namespace tov {
namespace {

constexpr int ENTRIES = 7;
constexpr int FIRSTROW = 10;
constexpr int COLUMN = 4;

constexpr int FIRSTDRIVERPAGE = 2;

bool shown(int entry, const DriverPages& offered) {
  int driverPage = entry - FIRSTDRIVERPAGE;
  return driverPage < 0 || driverPage >= int(offered.size()) || offered[std::size_t(driverPage)];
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

KEYCODE SELECTPAGE(const DriverPages& offered) {
  drawFrame(IMSG18);
  for (int entry = 0; entry < ENTRIES; ++entry) {
    if (!shown(entry, offered)) continue;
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
