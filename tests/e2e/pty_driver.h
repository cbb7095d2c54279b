// Runs the built tovinstl in a pseudo-terminal of its own, with the terminal type and window
// size a test asks for, and keeps every byte it writes. Keys go in as the terminal's own
// bytes. Every wait is on a condition (the terminal in raw mode, a text in the output, the
// process gone), with a deadline that only a broken installer reaches.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tov::test {

class Pty {
 public:
  // `term` empty: TERM is not set at all. `env`: more NAME=value settings; the locale is
  // C.UTF-8 unless they set LC_ALL. `args`: the installer's arguments.
  Pty(const std::filesystem::path& dir, const std::string& term, int rows = 25, int columns = 80,
      const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {});
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Until the installer has taken the keyboard (the terminal left canonical mode).
  bool waitForRawMode();
  bool waitForOutput(const std::string& text);
  void send(const std::string& bytes);
  void signal(int sig);
  // The wait status once the installer has ended, nullopt if it does not.
  std::optional<int> waitForExit();

  const std::string& output() const { return output_; }
  // The terminal's modes as they were before the run, and as they are now.
  const termios& modesBefore() const { return before_; }
  termios modesNow() const;

 private:
  bool drain(int timeoutMs);
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  std::string output_;
  termios before_{};
};

// Whether two sets of terminal modes are the same in everything a program may change.
bool sameModes(const termios& a, const termios& b);

}  // namespace tov::test
