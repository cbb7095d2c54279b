// Drives the built tovinstl in a real terminal: a private tmux server, one window of the
// given size, keys sent by name, the pane read back as text (optionally with colours).
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tov::test {

// Path of the built installer (set by the build).
std::string installerPath();

class Tmux {
 public:
  // Runs `shellCommand` with /bin/sh in `dir`, in a window of width x height.
  Tmux(const std::filesystem::path& dir, const std::string& shellCommand, int width = 80,
       int height = 25);
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // tmux key names: "F10", "Enter", "Down", "C-z", or literal text.
  void send(const std::vector<std::string>& keys);
  void sendLiteral(const std::string& text);
  // The visible pane, trailing blanks kept; with colours, SGR escapes stay in.
  std::string capture(bool colours = false) const;
  std::vector<std::string> lines(bool colours = false) const;
  // Waits until the pane shows `text`; false if it never does. The deadline only bounds a
  // failing test: a passing one goes on as soon as the text is there.
  bool waitFor(const std::string& text, int timeoutMs = 10000) const;
  void resize(int width, int height);
  // Cursor position (0-based) and whether it is shown.
  struct Cursor {
    int x = -1, y = -1;
    bool visible = false;
  };
  Cursor cursor() const;
  // The title the program gave the window (tmux's pane title).
  std::string title() const;

 private:
  std::string tmux(const std::string& args) const;
  // The pane with its colours and the cursor: what a key can change.
  std::string screen() const;
  static constexpr int KEYANSWERMS = 250;
  std::string socket_;
  std::string socketPath_;
};

// Polls `done` until it holds; false if it never does within the deadline. The terminal
// takes a frame in pieces, so a test reads what it checks only once the whole of it is there.
template <typename Condition>
bool waitUntil(Condition done, int timeoutMs = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A shell command that runs the installer and then prints "[exit N]" with its exit status.
std::string installerThenExit();
// A pane row without its trailing blanks.
std::string trimmed(const std::string& row);

// Runs a command and returns its standard output.
std::string runCommand(const std::string& command);
std::string shellQuote(const std::string& s);

}  // namespace tov::test
