// The real terminal, through ncursesw. Full screen is entered at the first key wait (so a
// run that ends at start-up prints its one line into the shell and nothing else) and left
// on every way out: the end of the run, a termination signal or a crash.
#pragma once
#include <memory>
#include <string_view>

#include "screen/backend.h"

namespace tov {

// True when standard input and output are both terminals.
bool terminalAvailable();

class TerminalBackend final : public Backend {
 public:
  TerminalBackend();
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
