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

void WAIT() { showStatus(IMSG24); }

}  // namespace tov
