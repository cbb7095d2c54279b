// The real terminal. Its description comes from the terminal database through ncursesw's
// terminfo (a built-in one stands in for a type the database lacks); the frames are the
// installer's own, one write for each. Full screen is entered at the first key wait (so a
// run that ends at start-up prints its one line into the shell and nothing else) and left
// on every way out: the end of the run, Ctrl+C, a termination signal, a crash, Ctrl+Z
// where a shell can resume the installer.
#pragma once
#include <memory>
#include <string_view>

#include "screen/backend.h"

namespace tov {

// True when standard input and output are both terminals.
bool terminalAvailable();

// Whether the user lets the installer have the mouse: yes, unless TOVINSTL_MOUSE is 0, off
// or no.
bool mouseWanted();

class TerminalBackend final : public Backend {
 public:
  // mouse: report the mouse's clicks and wheel to the pages, where the terminal can.
  explicit TerminalBackend(bool mouse = true);
  // Leaves full screen; then says on standard error which description stood in for the
  // terminal's, if one had to.
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  KEYCODE readKey() override;
  void bell() override;
  void writeOut(std::string_view cp437) override;
  bool hasColour() const override;
  // Leaves full screen and restores the terminal; harmless when not in full screen.
  void leave();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tov
