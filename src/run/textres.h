// Replacement texts: TOVINSTL.RES beside TOV.EXE may carry "TEXT" resources numbered like
// the text slots; each one that fits its slot replaces the built-in text at start-up.
#pragma once
#include <cstdint>

#include "resfile/resfile.h"

namespace tov {

// Applies the replacements of TOVINSTL.RES in the current directory, if it is there and
// opens; 1 when the file was walked to its end, else 0. Nothing is ever reported.
int LOADTEXTRES();

// The walk's callback for one resource: copies a "TEXT" resource over its slot when it
// fits there and its conversions fit what the slot is printed with. Always 1.
int LOADR(RFENTRY* entry, int handle, uint16_t index);

}  // namespace tov
