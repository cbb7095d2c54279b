#include "pages/menu.h"

#include <algorithm>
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
constexpr int LABELWIDTH = 5;
// The key each entry names.
constexpr KEYCODE ENTRYKEYS[ENTRIES] = {key::F1, key::F2, key::F3, key::F4,
                                        key::F5, key::F9, key::F10};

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

void drawEntry(int entry, bool highlighted) {
  moveTo(COLUMN, FIRSTROW + entry);
  setAttribute(highlighted ? ATTRINVERSE : ATTRKEY);
  keyLabel(entry);
  setAttribute(highlighted ? ATTRINVERSE : ATTRPLAIN);
  writeText(slotText(PAGENAME + entry));
}

// The shown entry whose label or page name holds the cell, or -1.
int entryAt(const MouseEvent& e, const DriverPages& offered) {
  int entry = e.row - FIRSTROW;
  if (entry < 0 || entry >= ENTRIES || !shown(entry, offered)) return -1;
  int end = COLUMN + LABELWIDTH + int(slotText(PAGENAME + entry).size());
  return e.column >= COLUMN && e.column < end ? entry : -1;
}

}  // namespace

KEYCODE SELECTPAGE(const DriverPages& offered) {
  drawFrame(IMSG18);
  for (int entry = 0; entry < ENTRIES; ++entry)
    if (shown(entry, offered)) drawEntry(entry, false);

  // Only the mouse highlights a line: a click on a label is its key at once, a click on a
  // page name highlights the line, and a second click on it, or Enter, opens it. With the
  // keyboard alone the menu stays as it always was, and its hidden cursor rests on the
  // first line for screen readers.
  int highlighted = -1;
  for (;;) {
    markHighlight(COLUMN, FIRSTROW + std::max(highlighted, 0));
    HIDECURSOR();
    KEYCODE k = GETKEY();
    if (k == key::Enter && highlighted >= 0) return ENTRYKEYS[highlighted];
    if (k != key::Mouse) return k;
    const MouseEvent& e = mouseEvent();
    int entry = entryAt(e, offered);
    if (e.action != MouseEvent::Action::Press || entry < 0) continue;
    if (e.column < COLUMN + LABELWIDTH || entry == highlighted) return ENTRYKEYS[entry];
    if (highlighted >= 0) drawEntry(highlighted, false);
    highlighted = entry;
    drawEntry(highlighted, true);
  }
}

}  // namespace tov
