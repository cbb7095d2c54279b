#include "tmux_driver.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tov::test {

std::string installerPath() { return TOVINSTL_PATH; }

std::string installerThenExit() { return shellQuote(installerPath()) + "; echo \"[exit $?]\""; }

std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string runCommand(const std::string& command) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
  pclose(p);
  return out;
}

Tmux::Tmux(const std::filesystem::path& dir, const std::string& shellCommand, int width,
           int height) {
  static std::atomic<int> counter{0};
  socket_ = "tovtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The command waits until the window is set up: output written while tmux is still
  // sizing a new pane can be lost.
  // Afterwards the shell stays, so the pane keeps what was printed until the test ends.
  std::string gated = "tmux -L " + socket_ + " wait-for go; " + shellCommand + "; exec sleep 600";
  tmux("-f /dev/null new-session -d -s main -x " + std::to_string(width) + " -y " +
       std::to_string(height) + " -c " + shellQuote(dir.string()) + " " +
       shellQuote("/bin/sh -c " + shellQuote(gated)));
  socketPath_ = tmux("display-message -p '#{socket_path}'");
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
  tmux("wait-for -S go");
}

Tmux::~Tmux() {
  try {
    tmux("kill-server");
  } catch (const std::exception&) {
    // The server goes with its last window all the same.
  }
  // The server leaves its socket file behind; a test run must not litter the tmp dir.
  std::error_code ec;
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ec);
}

std::string Tmux::tmux(const std::string& args) const {
  return runCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void Tmux::send(const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    std::string before = screen();
    tmux("send-keys -t main " + shellQuote(k));
    // One key at a time, as a person types: an Esc-prefixed sequence must not run into
    // the next key. The program has taken a key once its screen answers it; a key that
    // changes nothing (Esc at the menu) costs the short bound, well past the Esc delay.
    waitUntil([&] { return screen() != before; }, KEYANSWERMS);
  }
}

std::string Tmux::screen() const {
  return tmux("display-message -p -t main '#{cursor_x} #{cursor_y} #{cursor_flag}'") +
         capture(true);
}

void Tmux::sendLiteral(const std::string& text) {
  tmux("send-keys -t main -l " + shellQuote(text));
}

std::string Tmux::capture(bool colours) const {
  return tmux(std::string("capture-pane -t main -p -N") + (colours ? " -e" : ""));
}

std::vector<std::string> Tmux::lines(bool colours) const {
  std::vector<std::string> result;
  std::istringstream in(capture(colours));
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

bool Tmux::waitFor(const std::string& text, int timeoutMs) const {
  return waitUntil([&] { return capture().find(text) != std::string::npos; }, timeoutMs);
}

void Tmux::resize(int width, int height) {
  tmux("resize-window -t main -x " + std::to_string(width) + " -y " + std::to_string(height));
}

Tmux::Cursor Tmux::cursor() const {
  std::istringstream in(
      tmux("display-message -p -t main '#{cursor_x} #{cursor_y} #{cursor_flag}'"));
  Cursor c;
  in >> c.x >> c.y >> c.visible;
  return c;
}

std::string Tmux::title() const {
  std::string t = tmux("display-message -p -t main '#{pane_title}'");
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

}  // namespace tov::test
