// The frame every screen of the installer draws: a cleared page, the title bar on row 1
// and a status text on row 25, both black on light grey.
#pragma once

namespace tov {

void drawFrame(int statusTextNumber);

}  // namespace tov
