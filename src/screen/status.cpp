#include "screen/status.h"

#include "core/texts.h"
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"

namespace tov {

void showStatus(int textNumber) {
  moveTo(1, SCREENROWS);
  setAttribute(ATTRINVERSE);
  clearToEol();
  writeText(slotText(textNumber));
}

KEYCODE ERR(int textNumber) {
  showStatus(textNumber);
  backend().bell();
  return GETKEY();
}

KEYCODE ERR(int textNumber, const std::string& reason) {
  showStatus(textNumber);
  if (!reason.empty()) {
    std::string text = slotText(textNumber);
    std::size_t used = text.find_last_not_of(' ') + 1;
    std::string shown = ": " + reason;
    if (used < SCREENCOLUMNS) {
      moveTo(int(used) + 1, SCREENROWS);
      writeText(shown.substr(0, SCREENCOLUMNS - used));
    }
  }
  backend().bell();
  return GETKEY();
}

void WAIT() { showStatus(IMSG24); }

}  // namespace tov
