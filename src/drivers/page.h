// The driver page of one kind: the catalog's list with the installed driver marked; Up and
// Down move, Enter marks, F10 installs the marked driver at once, F9 leaves untouched.
// For long catalogs PgUp and PgDn move a page, Home and End go to the ends, and typing a
// name's first letters jumps to it. A click on a driver selects it; the wheel moves.
#pragma once
#include <string>
#include <vector>

#include "drivers/kinds.h"
#include "drivers/target.h"

namespace tov {

// Runs the page to its end. Does nothing when the page is not offered (no catalog list, or
// the resource file not open).
void editDriverPage(const DriverKind& kind, const DriverTarget& target);

// What failed on the driver pages of this run, one line each ("TOV.RES: why; nothing
// changed"), for the run to say again once the screen is gone.
const std::vector<std::string>& driverPageFailures();
void clearDriverPageFailures();

}  // namespace tov
