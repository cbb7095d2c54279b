#include "screen/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "screen/cells.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/keydecode.h"
#include "screen/terminal_colours.h"

// term.h names every terminal capability as a macro; these clash with ordinary words.
#undef bell
#undef columns
#undef lines

namespace tov {
namespace {

constexpr int ESCAPEDELAYMS = 25;

// What the signal handlers may touch: plain data written before full screen starts.
struct termios savedModes;
bool haveSavedModes = false;
char restoreBytes[256];
std::size_t restoreLength = 0;
volatile sig_atomic_t fullScreen = 0;
volatile sig_atomic_t resized = 0;

void restoreTerminalFromSignal() {
  if (!fullScreen) return;
  if (restoreLength > 0) {
    ssize_t ignored = write(STDOUT_FILENO, restoreBytes, restoreLength);
    (void)ignored;
  }
  if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  fullScreen = 0;
}

// Termination and crash signals: give the terminal back, then die the way the signal
// meant, so the parent sees the real cause.
void onFatalSignal(int sig) {
  restoreTerminalFromSignal();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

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
  struct sigaction action {};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

// A string capability of the terminal's description, or null where it has none. tigetstr
// answers (char*)-1 for a name that is not a string capability: curses' own convention.
const char* capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return nullptr;  // NOLINT
  return s;
}

void appendRestore(const char* name) {
  const char* s = capability(name);
  if (s == nullptr) return;
  std::size_t n = std::strlen(s);
  if (restoreLength + n >= sizeof restoreBytes) return;
  std::copy_n(s, n, restoreBytes + restoreLength);
  restoreLength += n;
}

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

bool terminalAvailable() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

struct TerminalBackend::State {
  ::SCREEN* term = nullptr;
  bool active = false;
  bool utf8 = true;
  bool colour = false;
  ColourTable colours{};
  CellMemory shown{};
  bool repaint = true;
  KeyDecoder decoder;
  std::deque<KEYCODE> queued;
  const char* cursorStyle = nullptr;  // DECSCUSR, where the terminal has it
  int lastVisibility = -1;
  int lastStyle = -1;
};

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {
  if (tcgetattr(STDIN_FILENO, &savedModes) == 0) haveSavedModes = true;
  state_->utf8 = localeIsUtf8();
  state_->decoder.setUtf8(state_->utf8);
  installSignals();
}

TerminalBackend::~TerminalBackend() { leave(); }

namespace {

void enterFullScreen(TerminalBackend::State& s) {
  if (s.active) return;
  if (s.term == nullptr) {
    s.term = newterm(nullptr, stdout, stdin);
    if (s.term == nullptr) {
      std::fputs("tovinstl: this terminal type is unknown\n", stderr);
      std::exit(1);
    }
    s.colour = has_colors();
    if (s.colour) {
      start_color();
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    s.colours = buildColourTable(s.colour, COLORS, COLOR_PAIRS);
    for (const auto& [pair, fg, bg] : s.colours.pairs) init_pair(pair, fg, bg);
    s.cursorStyle = capability("Ss");
    // Keys the terminal's own description knows, besides the common ones.
    const std::pair<const char*, KEYCODE> described[] = {
        {"kf1", key::F1},       {"kf2", key::F2},       {"kf3", key::F3},     {"kf4", key::F4},
        {"kf5", key::F5},       {"kf6", key::F6},       {"kf7", key::F7},     {"kf8", key::F8},
        {"kf9", key::F9},       {"kf10", key::F10},     {"kcuu1", key::Up},   {"kcud1", key::Down},
        {"kcub1", key::Left},   {"kcuf1", key::Right},  {"khome", key::Home}, {"kend", key::End},
        {"kich1", key::Insert}, {"kdch1", key::Delete}, {"kent", key::Enter}};
    for (const auto& [name, code] : described)
      if (const char* seq = capability(name); seq != nullptr && seq[0] == '\x1b')
        s.decoder.addSequence(seq, code);
    restoreLength = 0;
    appendRestore("sgr0");
    appendRestore("Se");
    appendRestore("cnorm");
    appendRestore("rmcup");
  } else {
    reset_prog_mode();
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  s.active = true;
  s.repaint = true;
  s.lastVisibility = -1;
  s.lastStyle = -1;
  fullScreen = 1;
}

attr_t cursesStyles(uint8_t styles) {
  attr_t a = A_NORMAL;
  if (styles & style::Bold) a |= A_BOLD;
  if (styles & style::Underline) a |= A_UNDERLINE;
  if (styles & style::Reverse) a |= A_REVERSE;
  if (styles & style::Blink) a |= A_BLINK;
  if (styles & style::Invisible) a |= A_INVIS;
  return a;
}

chtype fallbackGlyph(uint8_t ch) {
  switch (ch) {
    case 0xC4:
    case 0xCD: return ACS_HLINE;
    case 0xB3:
    case 0xBA: return ACS_VLINE;
    case 0xDA:
    case 0xC9: return ACS_ULCORNER;
    case 0xBF:
    case 0xBB: return ACS_URCORNER;
    case 0xC0:
    case 0xC8: return ACS_LLCORNER;
    case 0xD9:
    case 0xBC: return ACS_LRCORNER;
    case 0xC3: return ACS_LTEE;
    case 0xB4: return ACS_RTEE;
    case 0xC2: return ACS_TTEE;
    case 0xC1: return ACS_BTEE;
    case 0xC5: return ACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0x1A:
    case 0x10: return ACS_RARROW;
    case 0x1B:
    case 0x11: return ACS_LARROW;
    case 0xF0: return '=';
    case 0x00: return ' ';
    default: return ch >= 0x20 && ch < 0x7F ? chtype(ch) : chtype('?');
  }
}

void drawCell(TerminalBackend::State& s, int row, int column, uint8_t ch, uint8_t attribute) {
  const ColourTable::Look& look = s.colours.looks[attribute];
  attr_t attrs = cursesStyles(look.styles);
  cchar_t cell;
  if (s.utf8) {
    wchar_t text[2] = {wchar_t(cp437ToUnicode(ch)), 0};
    setcchar(&cell, text, attrs, look.pair, nullptr);
    mvadd_wch(row, column, &cell);
    return;
  }
  // Without UTF-8, lines and boxes come from the terminal's own line drawing, and what
  // the terminal cannot show is a '?'.
  chtype c = fallbackGlyph(ch);
  mvaddch(row, column, c | attrs | COLOR_PAIR(look.pair));
}

void showTooSmall(int rows, int columns) {
  erase();
  attrset(A_NORMAL);
  char message[120];
  std::snprintf(message, sizeof message,
                "tovinstl needs a terminal of 80 x 25; this one is %d x %d. Please enlarge it.",
                columns, rows);
  mvaddnstr(0, 0, message, columns);
  refresh();
}

// Writes the cells that changed since the last time and puts the cursor in place.
// Returns false when the terminal is too small to show the screen.
bool present(TerminalBackend::State& s) {
  if (resized) {
    resized = 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
      resizeterm(size.ws_row, size.ws_col);
    s.repaint = true;
  }
  if (LINES < SCREENROWS || COLS < SCREENCOLUMNS) {
    showTooSmall(LINES, COLS);
    s.repaint = true;
    return false;
  }
  if (s.repaint) {
    clearok(curscr, TRUE);
    erase();
  }
  const CellMemory& cells = cellMemory();
  for (int row = 0; row < SCREENROWS; ++row)
    for (int column = 0; column < SCREENCOLUMNS; ++column) {
      std::size_t at = cellOffset(column + 1, row + 1);
      if (!s.repaint && cells[at] == s.shown[at] && cells[at + 1] == s.shown[at + 1]) continue;
      drawCell(s, row, column, cells[at], cells[at + 1]);
    }
  s.shown = cells;
  s.repaint = false;

  const CursorState& c = cursor();
  bool visible =
      c.visible && c.row >= 1 && c.row <= SCREENROWS && c.column >= 1 && c.column <= SCREENCOLUMNS;
  int style = c.shape == CursorShape::Big ? 2 : 1;
  if (visible) move(c.row - 1, c.column - 1);
  if (int v = visible ? style : 0; v != s.lastVisibility) {
    curs_set(v);
    s.lastVisibility = v;
  }
  refresh();
  if (visible && s.cursorStyle != nullptr && style != s.lastStyle) {
    // Steady underline for the small cursor, steady block for the big one.
    putp(tparm(const_cast<char*>(s.cursorStyle), style == 2 ? 2 : 4));
    (void)std::fflush(stdout);  // a cursor shape that does not arrive is only cosmetic
    s.lastStyle = style;
  }
  return true;
}

void suspend(TerminalBackend::State& s) {
  def_prog_mode();
  endwin();
  fullScreen = 0;
  s.active = false;
  raise(SIGSTOP);
  // Continued: take the terminal again and draw everything.
  enterFullScreen(s);
}

}  // namespace

KEYCODE TerminalBackend::readKey() {
  State& s = *state_;
  enterFullScreen(s);
  for (;;) {
    bool shown = present(s);
    if (shown && !s.queued.empty()) {
      KEYCODE k = s.queued.front();
      s.queued.pop_front();
      if (k == 0x1A) {  // Ctrl+Z
        suspend(s);
        continue;
      }
      return k;
    }
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, s.decoder.pending() ? ESCAPEDELAYMS : -1);
    if (ready < 0) continue;  // a signal (resize): draw again
    std::vector<KEYCODE> keys;
    if (ready == 0) {
      s.decoder.expire(keys);
    } else {
      char bytes[64];
      ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n <= 0) {
        // The terminal went away: behave as if it had hung up.
        leave();
        std::signal(SIGHUP, SIG_DFL);
        raise(SIGHUP);
        _exit(1);
      }
      s.decoder.feed(std::string_view(bytes, std::size_t(n)), keys);
    }
    if (!shown) continue;  // keys typed at a too-small terminal go nowhere
    s.queued.insert(s.queued.end(), keys.begin(), keys.end());
  }
}

void TerminalBackend::bell() {
  if (state_->active) {
    beep();
    return;
  }
  std::fputc('\a', stdout);
  (void)std::fflush(stdout);
}

void TerminalBackend::writeOut(std::string_view cp437) {
  leave();
  std::string text = cp437ForDisplay(cp437);
  // The closing message comes after everything is written; a terminal that can no longer
  // take it has nothing to lose by it.
  (void)std::fwrite(text.data(), 1, text.size(), stdout);
  (void)std::fflush(stdout);
}

bool TerminalBackend::hasColour() const {
  if (state_->term != nullptr) return state_->colour;
  return true;
}

void TerminalBackend::leave() {
  State& s = *state_;
  if (!s.active) return;
  if (s.cursorStyle != nullptr) {
    if (const char* reset = capability("Se")) putp(reset);
  }
  // Without an alternate screen the page would stay behind the closing message: clear it.
  if (capability("smcup") == nullptr) {
    erase();
    refresh();
  }
  curs_set(1);
  endwin();
  fullScreen = 0;
  s.active = false;
}

}  // namespace tov
