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

// Opens an existing file for reading and writing, as the run opens TOV.EXE; null for a
// missing file, something other than a regular file, or a read-only one.
std::FILE* openForUpdate(const char* name);

// Writes THECONFIG back at its offset and closes the stream. True only when every byte
// reached the file: the stream is flushed and closed before the outcome is known.
bool writeBlockBack(std::FILE* exe);

// Puts every piece of run state back as it is when the program starts, so that several
// runs can follow one another in one process (tests, tools).
void resetRun();

}  // namespace tov
