// The format/process defaults page (F2 at the menu).
#pragma once

namespace tov {

// Runs the page until F10.
void EDITFORMATS();

}  // namespace tov
