// The run-time defaults page (F1 at the menu).
#pragma once

namespace tov {

// Runs the page until F10. An empty application path is first filled with the current
// directory.
void EDITRUNTIME();

// Puts the current directory in DOS form and a closing backslash into an empty
// application path. A directory that does not fit the field leaves the path empty, for
// the user to type one.
void fillEmptyAppPath();

}  // namespace tov
