// The keyboard as the pages see it: GETKEY over whatever back end reads the keys, and the
// little state that turns Esc and a digit into a function key.
#include "screen/backend.h"
#include "screen/keys.h"

namespace tov {
namespace {
bool afterEscape = false;
int textEntries = 0;
int64_t keyMillis = 0;
}  // namespace

KEYCODE GETKEY() {
  KEYCODE k = backend().readKey();
  keyMillis = backend().clockMillis();
  bool digitAfterEscape = afterEscape && !typingText() && functionKeyForDigit(k) != 0;
  afterEscape = k == key::Esc;
  return digitAfterEscape ? functionKeyForDigit(k) : k;
}

TextEntry::TextEntry() { ++textEntries; }
TextEntry::~TextEntry() { --textEntries; }
bool typingText() { return textEntries > 0; }

int64_t keyTimeMillis() { return keyMillis; }

void resetKeyboard() { afterEscape = false; }

}  // namespace tov
