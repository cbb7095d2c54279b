#include "screen/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "core/descriptor.h"

namespace tov {
namespace {

// The bytes that give the terminal back change with the window's size, so there are two
// copies and the handler reads the one that is complete.
struct Prepared {
  char bytes[1024];
  std::size_t length = 0;
};
struct termios savedModes;
bool haveSavedModes = false;
Prepared restoreBytes[2];
volatile sig_atomic_t restoreIndex = 0;
Prepared noteBytes;  // for standard error, after the run
volatile sig_atomic_t fullScreen = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;

void prepare(Prepared& p, const std::string& bytes) {
  p.length = std::min(bytes.size(), sizeof p.bytes);
  std::memcpy(p.bytes, bytes.data(), p.length);
}

// Only async-signal-safe calls from here to the handlers' end.
void restoreTerminalFromSignal() {
  if (!fullScreen) return;
  const Prepared& p = restoreBytes[restoreIndex];
  (void)writeAll(STDOUT_FILENO, p.bytes, p.length);  // async-signal-safe: write(2) and errno
  if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  fullScreen = 0;
}

// Termination and crash signals: give the terminal back, then die the way the signal
// meant, so the parent sees the real cause. A SIGPIPE raised by the restore's own write
// waits, blocked, until the handler ends, and then ends the process the same way.
void onFatalSignal(int sig) {
  bool wasFullScreen = fullScreen != 0;
  restoreTerminalFromSignal();
  if (wasFullScreen) writeNote();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

void onStop(int) {
  int savedErrno = errno;
  bool wasFullScreen = fullScreen != 0;
  restoreTerminalFromSignal();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until the shell continues the installer
  action.sa_handler = onStop;
  sigaction(SIGTSTP, &action, nullptr);
  if (wasFullScreen) continued = 1;
  errno = savedErrno;
}

void onContinue(int) { continued = 1; }
void onResize(int) { resized = 1; }

}  // namespace

bool saveTerminalModes() {
  if (!haveSavedModes && tcgetattr(STDIN_FILENO, &savedModes) == 0) haveSavedModes = true;
  return haveSavedModes;
}

void enterRawMode() {
  if (!haveSavedModes) return;
  struct termios raw = savedModes;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void restoreTerminalModes() {
  if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
}

void prepareRestore(const std::string& bytes) {
  int next = 1 - restoreIndex;
  prepare(restoreBytes[next], bytes);
  restoreIndex = next;
}

void prepareNote(const std::string& line) { prepare(noteBytes, line); }

void writeNote() { (void)writeAll(STDERR_FILENO, noteBytes.bytes, noteBytes.length); }

void setFullScreen(bool on) { fullScreen = on ? 1 : 0; }

void installTerminalSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(sig, &action, nullptr);
  }
  const std::pair<int, void (*)(int)> others[] = {
      {SIGWINCH, onResize}, {SIGTSTP, onStop}, {SIGCONT, onContinue}};
  for (const auto& [sig, handler] : others) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

bool takeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool takeContinued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

}  // namespace tov
