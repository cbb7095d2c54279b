#include "screen/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/keydecode.h"
#include "screen/terminal_description.h"
#include "screen/terminal_frame.h"
#include "screen/terminal_view.h"

namespace tov {
namespace {

// A lone Esc is the Esc key after this long without another byte.
constexpr int ESCAPEDELAYMS = 25;
// The rest of a key's sequence may come this much later, as over a slow link.
constexpr int GRACEMS = 200;

constexpr KEYCODE CTRLC = 0x03;
constexpr KEYCODE CTRLZ = 0x1A;

// What the signal handlers may touch: plain data prepared before it is needed. The bytes
// that give the terminal back change with the window's size, so there are two copies and
// the handler reads the one that is complete.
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

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that takes nothing more has nothing more to lose
    bytes += n;
    length -= std::size_t(n);
  }
}

void prepare(Prepared& p, const std::string& bytes) {
  p.length = std::min(bytes.size(), sizeof p.bytes);
  std::memcpy(p.bytes, bytes.data(), p.length);
}

void prepareRestore(const std::string& bytes) {
  int next = 1 - restoreIndex;
  prepare(restoreBytes[next], bytes);
  restoreIndex = next;
}

// Only async-signal-safe calls from here to the handlers' end.
void restoreTerminalFromSignal() {
  if (!fullScreen) return;
  const Prepared& p = restoreBytes[restoreIndex];
  writeAll(STDOUT_FILENO, p.bytes, p.length);
  if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  fullScreen = 0;
}

void writeNote() { writeAll(STDERR_FILENO, noteBytes.bytes, noteBytes.length); }

// Termination and crash signals: give the terminal back, then die the way the signal
// meant, so the parent sees the real cause.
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

void installSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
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

// Ctrl+Z stops the installer only where someone can start it again: a shell with job
// control runs it as a foreground job of its own. As a tmux pane's command or under a
// service nobody could, and the installer would stay stopped for good.
bool jobControlCanResume() {
  pid_t group = getpgrp();
  return group != getsid(0) && tcgetpgrp(STDIN_FILENO) == group;
}

bool leavesTooSmallScreen(KEYCODE k) {
  return k == key::F9 || k == key::Esc || k == 'q' || k == 'Q';
}

}  // namespace

bool terminalAvailable() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

struct TerminalBackend::State {
  ChosenTerminal chosen;
  std::unique_ptr<FrameWriter> writer;
  View view;
  KeyDecoder decoder;
  std::deque<KEYCODE> queued;
  std::string pending;   // bytes for the next write
  bool active = false;   // in full screen
  bool entered = false;  // full screen was entered during the run
  int escapeDelayMs = ESCAPEDELAYMS;
};

namespace {

void flush(TerminalBackend::State& s) {
  writeAll(STDOUT_FILENO, s.pending.data(), s.pending.size());
  s.pending.clear();
}

View currentView(const TerminalBackend::State& s) {
  struct winsize size {};
  int rows = 0, columns = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
  // A terminal that tells no size is taken at its description's word.
  if (rows <= 0 || columns <= 0) {
    rows = s.chosen.description.lines > 0 ? s.chosen.description.lines : 24;
    columns = s.chosen.description.columns > 0 ? s.chosen.description.columns : 80;
  }
  return planView(rows, columns);
}

void adoptSize(TerminalBackend::State& s) {
  View v = currentView(s);
  if (!(v == s.view)) {
    s.view = v;
    prepareRestore(s.writer->restore(v));
  }
  s.writer->forget();
}

void rawMode() {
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

void enterFullScreen(TerminalBackend::State& s) {
  if (s.active) return;
  if (!s.chosen.refusal.empty()) {
    std::fputs((s.chosen.refusal + "\n").c_str(), stderr);
    std::exit(1);
  }
  if (!s.entered && !s.chosen.note.empty()) prepare(noteBytes, s.chosen.note + "\n");
  s.entered = true;
  rawMode();
  s.pending += s.writer->enter();
  s.view = currentView(s);
  s.writer->forget();
  prepareRestore(s.writer->restore(s.view));
  fullScreen = 1;
  s.active = true;
}

// Gives the terminal back; `then` goes out in the same write.
void leaveFullScreen(TerminalBackend::State& s, const std::string& then = {}) {
  if (s.active) s.pending += s.writer->restore(s.view);
  s.pending += then;
  flush(s);
  if (s.active && haveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  fullScreen = 0;
  s.active = false;
}

[[noreturn]] void interrupt(TerminalBackend::State& s) {
  leaveFullScreen(s);
  writeNote();
  std::signal(SIGINT, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGINT);
  _exit(128 + SIGINT);
}

// Leaving the too-small screen: as F9 at the menu, nothing is written.
[[noreturn]] void abandon(TerminalBackend::State& s) {
  leaveFullScreen(s, cp437ForDisplay(slotText(IMSG3) + "\r\n"));
  writeNote();
  std::exit(0);
}

[[noreturn]] void hangUp(TerminalBackend::State& s) {
  leaveFullScreen(s);
  std::signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(1);
}

void draw(TerminalBackend::State& s) {
  if (s.view.kind == View::Kind::TooSmall)
    s.writer->tooSmall(s.view, s.pending);
  else
    s.writer->frame(cellMemory(), cursor(), s.view, s.pending);
  flush(s);
}

int waitMs(const TerminalBackend::State& s) {
  switch (s.decoder.waiting()) {
    case KeyDecoder::Wait::None: return -1;
    case KeyDecoder::Wait::EscapeDelay: return s.escapeDelayMs;
    case KeyDecoder::Wait::Grace: return GRACEMS;
  }
  return -1;
}

void take(TerminalBackend::State& s, KEYCODE k) {
  if (k == CTRLC) interrupt(s);
  if (k == CTRLZ) {
    if (jobControlCanResume()) raise(SIGTSTP);
    return;
  }
  if (s.view.kind == View::Kind::TooSmall) {
    if (leavesTooSmallScreen(k)) abandon(s);
    return;  // other keys typed at a too-small window go nowhere
  }
  s.queued.push_back(k);
}

}  // namespace

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {
  if (tcgetattr(STDIN_FILENO, &savedModes) == 0) haveSavedModes = true;
  State& s = *state_;
  bool utf8 = localeIsUtf8();
  s.decoder.setUtf8(utf8);
  s.chosen = chooseTerminal(std::getenv("TERM"));
  for (const auto& [sequence, code] : s.chosen.description.keys)
    s.decoder.addSequence(sequence, code);
  // https://no-color.org: a set, non-empty NO_COLOR asks for no colours.
  const char* noColour = std::getenv("NO_COLOR");
  s.writer = std::make_unique<FrameWriter>(s.chosen.description,
                                           noColour == nullptr || *noColour == '\0', utf8);
  installSignals();
}

TerminalBackend::~TerminalBackend() {
  leave();
  if (state_->entered) writeNote();
}

KEYCODE TerminalBackend::readKey() {
  State& s = *state_;
  enterFullScreen(s);
  for (;;) {
    if (continued) {
      continued = 0;
      s.active = false;
      enterFullScreen(s);
    }
    if (resized) {
      resized = 0;
      adoptSize(s);
    }
    // Keys typed ahead are answered before anything is drawn: one frame for all of them.
    if (s.view.kind != View::Kind::TooSmall && !s.queued.empty()) {
      KEYCODE k = s.queued.front();
      s.queued.pop_front();
      return k;
    }
    draw(s);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, waitMs(s));
    if (ready < 0) continue;  // a signal: a resize, a continue
    std::vector<KEYCODE> keys;
    if (ready == 0) {
      s.decoder.expire(keys);
    } else {
      char bytes[256];
      ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) hangUp(s);  // the terminal went away
      s.decoder.setTyping(typingText());
      s.decoder.feed(std::string_view(bytes, std::size_t(n)), keys);
    }
    // A link that splits keys' sequences gets Esc's delay as long as the grace: no key
    // that arrives split is taken for Esc again.
    if (s.decoder.sawSplitKey()) s.escapeDelayMs = GRACEMS;
    for (KEYCODE k : keys) take(s, k);
  }
}

void TerminalBackend::bell() {
  if (state_->active) {
    state_->pending += '\a';  // goes out with the next frame
    return;
  }
  writeAll(STDOUT_FILENO, "\a", 1);
}

void TerminalBackend::writeOut(std::string_view cp437) {
  leaveFullScreen(*state_, cp437ForDisplay(cp437));
}

bool TerminalBackend::hasColour() const { return state_->writer->colour(); }

void TerminalBackend::leave() {
  if (state_->active) leaveFullScreen(*state_);
}

}  // namespace tov
