#include "screen/status.h"

#include "core/texts.h"
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"

namespace tov {
namespace {

void statusLine(int textNumber) {
  moveTo(1, SCREENROWS);
  setAttribute(ATTRINVERSE);
  clearToEol();
  writeText(slotText(textNumber));
}

}  // namespace

KEYCODE ERR(int textNumber) {
  statusLine(textNumber);
  backend().bell();
  return GETKEY();
}

void WAIT() { statusLine(IMSG24); }

}  // namespace tov
