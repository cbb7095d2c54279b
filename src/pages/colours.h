// The custom colour editor: a box over the run-time page in which the four screen
// attributes of the application are composed one function key at a time.
#pragma once

namespace tov {

// F1-F5 change copies of the attributes, F10 stores them in THECONFIG, F9 drops them.
// The page beneath the box is put back cell for cell; without memory to save it the
// editor does nothing at all.
void EDITCOLOURS();

}  // namespace tov
