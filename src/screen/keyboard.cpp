// The keyboard as the pages see it: GETKEY over whatever back end reads the keys, and the
// little state that turns Esc and a digit into a function key.
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/keys.h"
#include "screen/status.h"

namespace tov {
namespace {
bool afterEscape = false;
int textEntries = 0;
int64_t keyMillis = 0;
MouseEvent mouse;

// Pages act on left-button presses and on the wheel; a release or another button is no key.
bool pagesWant(const MouseEvent& e) {
  return e.action != MouseEvent::Action::Release &&
         (e.action != MouseEvent::Action::Press || e.button == 0);
}

}  // namespace

const MouseEvent& mouseEvent() { return mouse; }
void setMouseEvent(const MouseEvent& event) { mouse = event; }

KEYCODE GETKEY() {
  KEYCODE k = backend().readKey();
  while (k == key::Mouse && !pagesWant(mouse)) k = backend().readKey();
  keyMillis = backend().clockMillis();
  // A click on a function key that the status line names is that key, on every page;
  // text being typed takes no function keys.
  if (k == key::Mouse && mouse.action == MouseEvent::Action::Press && !typingText()) {
    KEYCODE named = functionKeyAt(mouse.column, mouse.row);
    if (mouse.row == SCREENROWS && named != 0) k = named;
  }
  bool digitAfterEscape = afterEscape && !typingText() && functionKeyForDigit(k) != 0;
  afterEscape = k == key::Esc;
  return digitAfterEscape ? functionKeyForDigit(k) : k;
}

TextEntry::TextEntry() { ++textEntries; }
TextEntry::~TextEntry() { --textEntries; }
bool typingText() { return textEntries > 0; }

int64_t keyTimeMillis() { return keyMillis; }

void resetKeyboard() {
  afterEscape = false;
  mouse = MouseEvent{};
}

}  // namespace tov
