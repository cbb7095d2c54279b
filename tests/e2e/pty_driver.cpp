/*
 * Starts the installer as a child on a fresh pseudo-terminal and keeps everything it writes to the
 * master side. The constructor builds the environment and arguments before the fork. The child
 * then makes the slave its controlling terminal and its standard streams, and the parent keeps a
 * non-blocking master. Every wait loop calls drain, which appends to output_. waitForExit records
 * status_, and the destructor kills the child only when no status was recorded.
 */
#include "pty_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "tmux_driver.h"

extern char** environ;

namespace tov::test {
namespace {

constexpr int DEADLINEMS = 10000;

using Clock = std::chrono::steady_clock;

// Tests for a prefix match, so these inherited settings never leak into the child; the constructor
// adds TERM and the locale back itself.
bool dropped(const std::string& entry) {
  for (const char* name : {"TERM=", "LINES=", "COLUMNS=", "TMUX=", "TMUX_PANE=", "NO_COLOR=",
                           "LC_ALL=", "LANG=", "LANGUAGE="})
    if (entry.rfind(name, 0) == 0) return true;
  return false;
}

}  // namespace

Pty::Pty(const std::filesystem::path& dir, const std::string& term, int rows, int columns,
         const std::vector<std::string>& env, const std::vector<std::string>& args) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  // The modes are read from the slave before the child can change them. This is the baseline that
  // modesBefore gives sameModes.
  tcgetattr(slave, &before_);

  // Everything the child needs is made before the fork.
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e)
    if (!dropped(*e)) entries.emplace_back(*e);
  bool localeGiven = false;
  for (const std::string& e : env) localeGiven = localeGiven || e.rfind("LC_ALL=", 0) == 0;
  // The default locale is added only when the caller's entries do not set LC_ALL. The caller's
  // entries come last.
  if (!localeGiven) entries.emplace_back("LC_ALL=C.UTF-8");
  if (!term.empty()) entries.push_back("TERM=" + term);
  entries.insert(entries.end(), env.begin(), env.end());
  std::vector<char*> envp;
  envp.reserve(entries.size() + 1);
  // envp and argv point into the strings held by entries and arguments. Those vectors must not
  // change after this point, and they stay alive until execve.
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = installerPath();
  std::string where = dir.string();
  std::vector<std::string> arguments = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // A crash the tests cause on purpose leaves no core file behind.
    const struct rlimit noCore {};
    setrlimit(RLIMIT_CORE, &noCore);
    // setsid followed by TIOCSCTTY makes the slave the child's controlling terminal, so a "\x03"
    // written to the master reaches the installer as SIGINT.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    close(master_);
    if (chdir(where.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    // _exit with 127 covers both a failed chdir and a failed execve, without running the parent's
    // exit handlers in the child.
    _exit(127);
  }
  close(slave);
  // The master is non-blocking, so drain's read loop ends on EAGAIN rather than hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
  if (!status_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// Reads what is there, waiting at most `timeoutMs` for the first byte; false once the
// installer's side of the terminal is closed.
bool Pty::drain(int timeoutMs) {
  pollfd in{master_, POLLIN, 0};
  // A timeout or a poll error counts as still open. Reading continues until read returns 0 or an
  // error. EAGAIN or EINTR means more may come, so drain returns true; any other error, or 0,
  // returns false.
  if (poll(&in, 1, timeoutMs) <= 0) return true;
  for (;;) {
    char bytes[4096];
    ssize_t n = read(master_, bytes, sizeof bytes);
    if (n > 0) {
      output_.append(bytes, std::size_t(n));
      continue;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

bool Pty::waitForRawMode() {
  auto deadline = Clock::now() + std::chrono::milliseconds(DEADLINEMS);
  while (Clock::now() < deadline) {
    termios now = modesNow();
    // The installer has taken the keyboard once canonical mode is off on the terminal.
    if (!(now.c_lflag & ICANON)) return true;
    if (!drain(5)) return false;
  }
  return false;
}

bool Pty::waitForOutput(const std::string& text) {
  auto deadline = Clock::now() + std::chrono::milliseconds(DEADLINEMS);
  while (output_.find(text) == std::string::npos) {
    // Searches once more, so text that arrived in the last drain still counts.
    if (Clock::now() >= deadline || !drain(20)) return output_.find(text) != std::string::npos;
  }
  return true;
}

void Pty::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += std::size_t(n);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    // While a write is refused, the installer's output is drained so it can keep reading.
    if (n <= 0) drain(5);  // the installer reads only as fast as it draws
  }
}

void Pty::signal(int sig) { kill(child_, sig); }

std::optional<int> Pty::waitForExit() {
  auto deadline = Clock::now() + std::chrono::milliseconds(DEADLINEMS);
  while (!status_ && Clock::now() < deadline) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      status_ = status;
      break;
    }
    drain(10);
  }
  // After the exit, output keeps being collected until nothing is ready or the terminal is closed.
  while (status_ && drain(0)) {
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) break;
  }
  return status_;
}

termios Pty::modesNow() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

bool sameModes(const termios& a, const termios& b) {
  // Flags and control characters are compared; the line speeds are not.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tov::test
