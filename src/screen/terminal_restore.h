// Giving the terminal back from anywhere, a signal handler included. Everything a handler
// touches is plain data prepared before it is needed, and only async-signal-safe calls run
// there. The key loop asks here whether a resize or a continue came in between.
#pragma once
#include <cstddef>
#include <string>

namespace tov {

// Keeps the terminal's modes as found, once; false where standard input has none.
bool saveTerminalModes();
// Raw input: every byte as typed, no echo, no signals from keys.
void enterRawMode();
// The modes as found, after pending output has gone out.
void restoreTerminalModes();

// The bytes that give the terminal back (they change with the window's size).
void prepareRestore(const std::string& bytes);
// The line for standard error after the run, if any.
void prepareNote(const std::string& line);
void writeNote();

// Whether the terminal is in full screen, as the handlers see it.
void setFullScreen(bool on);

// Installs the handlers once: termination and crash signals (SIGPIPE among them) restore
// the terminal and die of the signal; Ctrl+Z's stop restores it first; a resize and a
// continue are noted for the key loop.
void installTerminalSignals();
// True once each after a resize, or after the installer was continued in full screen.
bool takeResized();
bool takeContinued();

}  // namespace tov
