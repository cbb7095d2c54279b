// The run-time defaults page (F1 at the menu).
#pragma once
#include <cstdint>

namespace tov {

// Runs the page until F10. An empty application path is first filled with the current
// directory.
void EDITRUNTIME();
// Draws field `index` of FIELDS, its label in `attribute`.
void SHOWFIELD(int16_t index, int16_t attribute);
// Enter on field `index` of FIELDS.
void EDITFIELD(int16_t index);

// Puts the current directory in DOS form and a closing backslash into an empty
// application path. A directory that does not fit the field leaves the path empty, for
// the user to type one.
void fillEmptyAppPath();

}  // namespace tov
