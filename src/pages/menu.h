// The page menu, the installer's home screen.
#pragma once
#include "screen/keys.h"

namespace tov {

// Draws the menu and returns the next key, whatever it is; the run decides what it means.
KEYCODE SELECTPAGE();

}  // namespace tov
