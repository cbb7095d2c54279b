// The run of the installer from start to exit, and the state it shares with the pages.
#pragma once
#include <cstdio>
#include <string>

#include "resfile/openfiles.h"

namespace tov {

// Runs the installer in the current directory. Returns the exit status: 0 after a save or
// an abort, 1 after a failed start or a failed save.
int MAIN();

// Why the last run could not open TOV.EXE ("no such file", "read-only file", errno's
// words), or empty when it could.
const std::string& executableFault();

// Puts every piece of run state back as it is when the program starts, so that several
// runs can follow one another in one process (tests, tools).
void resetRun();

}  // namespace tov
