// The status line (row 25): a screen's own status text, an error that beeps and waits, and
// a progress note.
#pragma once
#include <string>

#include "screen/keys.h"

namespace tov {

// Shows text slot `textNumber` from column 1 of row 25 in attribute 112, the rest of the row
// cleared in the same attribute. The attribute stays 112 afterwards.
void showStatus(int textNumber);

// Shows text slot `textNumber` on row 25 in attribute 112 (its "%s" reads TOV.RES), sounds
// the bell and returns the next key. The message and the attribute stay afterwards.
KEYCODE ERR(int textNumber);
// The same, with the reason after the text ("...: cannot make a copy in the same directory
// (Permission denied)"), cut where the row ends.
KEYCODE ERR(int textNumber, const std::string& reason);
// Shows " Wait..." on row 25 and returns at once.
void WAIT();

// The function key that the text on screen names at (column, row), or 0: a click there
// stands for that key. A text is cut into parts at its commas; a part that names one key
// ("F9 to abort") stands for it as a whole, in a part that names several only their names
// do. Read from the cells, so a replaced text is found the same way.
KEYCODE functionKeyAt(int column, int row);

}  // namespace tov
