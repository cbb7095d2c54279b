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
#include "core/descriptor.h"
#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/keydecode.h"
#include "screen/terminal_description.h"
#include "screen/terminal_frame.h"
#include "screen/terminal_restore.h"
#include "screen/terminal_view.h"

namespace tov {
namespace {

// A lone Esc is the Esc key after this long without another byte.
constexpr int ESCAPEDELAYMS = 25;
// The rest of a key's sequence may come this much later, as over a slow link.
constexpr int GRACEMS = 200;

constexpr KEYCODE CTRLC = 0x03;
constexpr KEYCODE CTRLZ = 0x1A;

// Ctrl+Z stops the installer only where someone can start it again: a shell with job
// control runs it as a foreground job of its own. As a tmux pane's command or under a
// service nobody could, and the installer would stay stopped for good.
bool jobControlCanResume() {
  pid_t group = getpgrp();
  return group != getsid(0) && tcgetpgrp(STDIN_FILENO) == group;
}

// Terminals that may keep F-keys for themselves: VTE's (F10 opens the menu, F1 the help in
// some) and macOS's Terminal (F9, F10). There the window title names the second key.
bool functionKeysMayBeTaken() {
  const char* vte = std::getenv("VTE_VERSION");
  const char* program = std::getenv("TERM_PROGRAM");
  return (vte != nullptr && *vte != '\0') ||
         (program != nullptr && std::string_view(program) == "Apple_Terminal");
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
  std::deque<MouseEvent> mice;  // the event of each key::Mouse queued, in order
  std::string pending;          // bytes for the next write
  std::string prepared;         // the restore bytes the signal handlers have
  bool active = false;          // in full screen
  bool entered = false;         // full screen was entered during the run
  int escapeDelayMs = ESCAPEDELAYMS;
  bool mouse = true;  // the pages get the mouse; otherwise a stray report is no key either
};

namespace {

void flush(TerminalBackend::State& s) {
  // A terminal that takes nothing more has nothing more to lose.
  (void)writeAll(STDOUT_FILENO, s.pending.data(), s.pending.size());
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
  s.view = v;
  s.writer->forget();
}

void enterFullScreen(TerminalBackend::State& s) {
  if (s.active) return;
  if (!s.chosen.refusal.empty()) {
    std::fputs((s.chosen.refusal + "\n").c_str(), stderr);
    std::exit(1);
  }
  if (!s.entered && !s.chosen.note.empty()) prepareNote(s.chosen.note + "\n");
  s.entered = true;
  enterRawMode();
  std::string entering = s.writer->enter();
  if (entering.find(CURSORSTYLEQUESTION) != std::string::npos) s.decoder.expectCursorStyleReport();
  s.pending += entering;
  s.view = currentView(s);
  s.writer->forget();
  s.prepared = s.writer->restore(s.view);
  prepareRestore(s.prepared);
  setFullScreen(true);
  s.active = true;
}

// Gives the terminal back; `then` goes out in the same write.
void leaveFullScreen(TerminalBackend::State& s, const std::string& then = {}) {
  if (s.active) s.pending += s.writer->restore(s.view);
  s.pending += then;
  flush(s);
  if (s.active) restoreTerminalModes();
  setFullScreen(false);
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

// The keyboard cannot be waited for at all: nothing more can happen in this run.
[[noreturn]] void cannotRead(TerminalBackend::State& s) {
  std::string why = std::strerror(errno);
  leaveFullScreen(s);
  writeNote();
  std::fputs(("tovinstl: cannot read the keyboard (" + why + "); nothing was saved\n").c_str(),
             stderr);
  std::exit(1);
}

void draw(TerminalBackend::State& s) {
  if (s.view.kind == View::Kind::TooSmall) {
    s.writer->tooSmall(s.view, s.pending);
  } else {
    // A short window's view keeps the focus in sight: the visible cursor (the line editor,
    // an error message), else the highlight, else where the page last wrote.
    const CursorState& c = cursor();
    int focus = c.visible || c.highlightRow == 0 ? c.row : c.highlightRow;
    s.view = followFocus(s.view, focus);
    s.writer->frame(cellMemory(), cursor(), s.view, s.pending);
  }
  // What gives the terminal back follows what the frames changed (the cursor's shape and
  // colour) and the window's size.
  std::string restore = s.writer->restore(s.view);
  if (restore != s.prepared) {
    s.prepared = restore;
    prepareRestore(restore);
  }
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

// A mouse report's terminal place as the screen's cell; false where the view shows none.
bool onScreen(const View& view, MouseEvent& e) {
  if (view.kind == View::Kind::TooSmall) return false;
  int row = e.row - 1 - view.top + view.firstRow;
  int column = e.column - 1 - view.left + 1;
  if (row < view.firstRow || row > SCREENROWS || column < 1 || column > SCREENCOLUMNS) return false;
  e.row = row;
  e.column = column;
  return true;
}

void take(TerminalBackend::State& s, KEYCODE k) {
  if (k == key::Mouse) {
    MouseEvent e;
    if (s.decoder.takeMouse(e) && s.mouse && onScreen(s.view, e)) {
      s.mice.push_back(e);
      s.queued.push_back(k);
    }
    return;
  }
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

bool mouseWanted() {
  const char* setting = std::getenv("TOVINSTL_MOUSE");
  return setting == nullptr ||
         (std::strcmp(setting, "0") != 0 && std::strcmp(setting, "off") != 0 &&
          std::strcmp(setting, "no") != 0);
}

TerminalBackend::TerminalBackend(bool mouse) : state_(std::make_unique<State>()) {
  saveTerminalModes();
  State& s = *state_;
  bool utf8 = localeIsUtf8();
  s.decoder.setUtf8(utf8);
  // xterm says so in its children's environment; its Alt sets the top bit by default.
  const char* xterm = std::getenv("XTERM_VERSION");
  s.decoder.setEightBitMeta(xterm != nullptr && *xterm != '\0');
  s.chosen = chooseTerminal(std::getenv("TERM"));
  for (const auto& [sequence, code] : s.chosen.description.keys)
    s.decoder.addSequence(sequence, code);
  // https://no-color.org: a set, non-empty NO_COLOR asks for no colours.
  const char* noColour = std::getenv("NO_COLOR");
  s.writer = std::make_unique<FrameWriter>(s.chosen.description,
                                           noColour == nullptr || *noColour == '\0', utf8);
  if (functionKeysMayBeTaken()) s.writer->setKeyHint("Esc then 1-9, 0 for F1-F10");
  s.writer->setMouseReporting(mouse);
  s.mouse = mouse;
  installTerminalSignals();
}

TerminalBackend::~TerminalBackend() {
  leave();
  if (state_->entered) writeNote();
}

KEYCODE TerminalBackend::readKey() {
  State& s = *state_;
  enterFullScreen(s);
  for (;;) {
    if (takeContinued()) {
      s.active = false;
      enterFullScreen(s);
    }
    if (takeResized()) {
      adoptSize(s);
    }
    // Keys typed ahead are answered before anything is drawn: one frame for all of them.
    if (s.view.kind != View::Kind::TooSmall && !s.queued.empty()) {
      KEYCODE k = s.queued.front();
      s.queued.pop_front();
      if (k == key::Mouse) {
        setMouseEvent(s.mice.front());
        s.mice.pop_front();
      }
      return k;
    }
    draw(s);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, waitMs(s));
    if (ready < 0 && errno == EINTR) continue;  // a signal: a resize, a continue
    if (ready < 0) cannotRead(s);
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
      if (s.decoder.reportedCursorStyle() >= 0)
        s.writer->setUserCursorStyle(s.decoder.reportedCursorStyle());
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
  (void)writeAll(STDOUT_FILENO, "\a", 1);
}

void TerminalBackend::writeOut(std::string_view cp437) {
  leaveFullScreen(*state_, cp437ForDisplay(cp437));
}

bool TerminalBackend::hasColour() const { return state_->writer->colour(); }

void TerminalBackend::leave() {
  if (state_->active) leaveFullScreen(*state_);
}

}  // namespace tov
