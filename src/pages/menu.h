// The page menu, the installer's home screen.
#pragma once
#include <array>

#include "screen/keys.h"

namespace tov {

// Which driver pages the menu offers, display, printer and scanner in that order. The run
// answers it from the driver kinds' own rule, so the menu shows exactly the pages that F3,
// F4 and F5 open.
using DriverPages = std::array<bool, 3>;

// Draws the menu and returns the next key, whatever it is; the run decides what it means.
// A click on an entry comes back as the entry's key (see the definition for the mouse).
KEYCODE SELECTPAGE(const DriverPages& offered);

}  // namespace tov
