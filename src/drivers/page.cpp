#include "drivers/page.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "core/texts.h"
#include "drivers/catalog.h"
#include "drivers/install.h"
#include "drivers/typeahead.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/frame.h"
#include "screen/keys.h"
#include "screen/status.h"

namespace tov {
namespace {

std::vector<std::string> failures;

constexpr uint8_t MARK = 240;
constexpr int ENTRYWIDTH = 32;  // the mark, a blank and 30 characters of name

// The list as the page shows it. When the catalog holds more entries than the layout,
// the window onto it moves by whole columns, just far enough to show the cursor, so an
// entry keeps its row and a short catalog looks exactly like the unscrolled layout.
class ListView {
 public:
  ListView(const DriverKind& kind, std::span<const CATALOGENTRY> list, int start)
      : layout_(kind.layout), list_(list), selection_(start), cursor_(start) {
    scrollToCursor();
  }

  int selection() const { return selection_; }

  void drawAll() const {
    for (int slot = 0; slot < layout_.capacity(); ++slot) drawSlot(slot, ATTRPLAIN);
  }

  void drawCursor(uint8_t attribute) const {
    drawSlot(cursor_ - top_, attribute);
    if (attribute == ATTRINVERSE)
      markHighlight(slotColumn(cursor_ - top_), slotRow(cursor_ - top_));
  }

  void markCursor() {
    int previous = selection_;
    selection_ = cursor_;
    drawSlot(previous - top_, ATTRPLAIN);
    drawSlot(selection_ - top_, ATTRPLAIN);
  }

  std::span<const CATALOGENTRY> list() const { return list_; }
  int cursor() const { return cursor_; }
  int last() const { return int(list_.size()) - 1; }
  int page() const { return layout_.capacity(); }

  // Up and Down: one entry, round from either end to the other.
  void stepCursor(int step) {
    int count = int(list_.size());
    moveCursorTo((cursor_ + step + count) % count);
  }

  // The entry drawn on the cell, or -1.
  int entryAt(int column, int row) const {
    int across = column - layout_.firstColumn;
    int down = row - layout_.firstRow;
    if (across < 0 || down < 0 || down >= layout_.rows || across % layout_.columnStep >= ENTRYWIDTH)
      return -1;
    int slot = across / layout_.columnStep * layout_.rows + down;
    if (across / layout_.columnStep >= layout_.columns || top_ + slot > last()) return -1;
    return top_ + slot;
  }

  void moveCursorTo(int entry) {
    cursor_ = std::clamp(entry, 0, last());
    if (scrollToCursor()) drawAll();
  }

 private:
  bool scrollToCursor() {
    int rows = layout_.rows;
    int top = top_;
    if (cursor_ < top_) top = cursor_ / rows * rows;
    if (cursor_ >= top_ + layout_.capacity()) top = (cursor_ / rows - layout_.columns + 1) * rows;
    bool moved = top != top_;
    top_ = top;
    return moved;
  }

  int slotColumn(int slot) const {
    return layout_.firstColumn + layout_.columnStep * (slot / layout_.rows);
  }
  int slotRow(int slot) const { return layout_.firstRow + slot % layout_.rows; }

  // A slot of the window; one that no entry fills is blanked.
  void drawSlot(int slot, uint8_t attribute) const {
    if (slot < 0 || slot >= layout_.capacity()) return;
    int entry = top_ + slot;
    moveTo(slotColumn(slot), slotRow(slot));
    setAttribute(attribute);
    char text[ENTRYWIDTH + 1];
    if (entry < int(list_.size())) {
      int mark = entry == selection_ ? MARK : ' ';
      std::snprintf(text, sizeof text, "%c %-30.30s", mark, list_[std::size_t(entry)].name);
    } else {
      std::snprintf(text, sizeof text, "%*s", ENTRYWIDTH, "");
    }
    writeText(text);
  }

  ListLayout layout_;
  std::span<const CATALOGENTRY> list_;
  int selection_;
  int cursor_;
  int top_ = 0;
};

// The mouse on the list: a click on a driver selects it (as moving there and Enter do), the
// wheel moves the highlight a driver a notch, stopping at either end.
void followMouse(ListView& view, const MouseEvent& e) {
  switch (e.action) {
    case MouseEvent::Action::WheelUp: view.moveCursorTo(view.cursor() - 1); break;
    case MouseEvent::Action::WheelDown: view.moveCursorTo(view.cursor() + 1); break;
    case MouseEvent::Action::Press: {
      int entry = view.entryAt(e.column, e.row);
      if (entry < 0) break;
      view.moveCursorTo(entry);
      view.markCursor();
      break;
    }
    case MouseEvent::Action::Release: break;
  }
}

}  // namespace

void editDriverPage(const DriverKind& kind, const DriverTarget& target) {
  if (!driverPageOffered(target)) return;
  ListView view(kind, target.list.view(), findInstalled(kind, target));

  drawFrame(IMSG19);
  view.drawAll();

  TypeAhead typeAhead;
  KEYCODE k = 0;
  while (k != key::F9 && k != key::F10) {
    view.drawCursor(ATTRINVERSE);
    HIDECURSOR();
    k = GETKEY();
    view.drawCursor(ATTRPLAIN);
    HIDECURSOR();
    switch (k) {
      case key::Enter: view.markCursor(); break;
      case key::Up: view.stepCursor(-1); break;
      case key::Down: view.stepCursor(+1); break;
      // Long catalogs: a page, or the ends of the list, at once (no wrapping round).
      case key::PageUp: view.moveCursorTo(view.cursor() - view.page()); break;
      case key::PageDown: view.moveCursorTo(view.cursor() + view.page()); break;
      case key::Home: view.moveCursorTo(0); break;
      case key::End: view.moveCursorTo(view.last()); break;
      case key::Mouse: followMouse(view, mouseEvent()); break;
      default:
        if (typeAhead.takes(k))
          view.moveCursorTo(typeAhead.jump(view.list(), view.cursor(), char(k), keyTimeMillis()));
        break;
    }
  }

  if (k == key::F10) {
    WAIT();
    std::string why;
    if (std::optional<int> message =
            installChoice(kind, target, std::size_t(view.selection()), &why)) {
      failures.push_back(target.resourcePath + ": " + why + "; nothing changed");
      ERR(*message, why);
    }
  }
  HIDECURSOR();
}

const std::vector<std::string>& driverPageFailures() { return failures; }
void clearDriverPageFailures() { failures.clear(); }

}  // namespace tov
