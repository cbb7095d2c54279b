// The browser: the installer's frames go to a terminal emulator in the page and its keys
// come back from it, through the same frame writer and key decoder as on a real terminal,
// with the built-in xterm-256color description. Waiting for a key hands control back to
// the page (Asyncify), which meanwhile writes every file the run has finished changing
// back to the user's folder.
#pragma once
#include <memory>
#include <string_view>

#include "screen/backend.h"

namespace tov {

class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  KEYCODE readKey() override;
  void bell() override;
  void writeOut(std::string_view cp437) override;
  // Leaves full screen: the emulator shows the page as the installer left it, cursor back.
  void leave();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tov
