// The format/process defaults page (F2 at the menu).
#pragma once
#include <cstdint>

namespace tov {

// Runs the page until F10.
void EDITFORMATS();
// Draws field `index` of FORMATFIELDS, its label in `attribute`.
void SHOWFORMATFIELD(int16_t index, int16_t attribute);
// Enter on field `index` of FORMATFIELDS.
void EDITFORMATFIELD(int16_t index);

}  // namespace tov
