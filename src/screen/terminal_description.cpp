/*
 * Builds the two terminal descriptions used where the database has none, and fills the
 * descriptions' parameterised capabilities. plainAnsi gives the minimal ECMA-48 set. xterm256
 * starts from that set and overrides or adds xterm's strings. builtInNameFor picks which of the
 * two stands in for a TERM value, and builtInDescription builds it. withoutPadding strips terminfo
 * delay markers, and the member functions hand their strings and arguments to fillCapability.
 */
#include "screen/terminal_description.h"

#include <algorithm>
#include <array>

namespace tov {
namespace {

// ECMA-48 and nothing else: no alternate screen, no cursor hiding, no title, no line
// drawing set. What a terminal of unknown kind can be trusted to do.
TerminalDescription plainAnsi() {
  TerminalDescription d;
  d.name = "ansi";
  // %i makes terminfo add one to both parameters, so the 0-based moveTo(0, 0) becomes ESC [1;1H.
  d.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  d.cursorForward = "\x1b[%p1%dC";
  d.clearScreen = "\x1b[H\x1b[J";
  d.clearToEnd = "\x1b[K";
  d.resetLook = "\x1b[0m";
  d.bold = "\x1b[1m";
  d.underline = "\x1b[4m";
  d.reverse = "\x1b[7m";
  d.blink = "\x1b[5m";
  d.invisible = "\x1b[8m";
  // The colour number follows the '3': colour 4 gives ESC [34m.
  d.foreground = "\x1b[3%p1%dm";
  d.background = "\x1b[4%p1%dm";
  d.defaultColours = "\x1b[39;49m";
  d.colours = 8;
  d.lines = 24;
  d.columns = 80;
  d.autoMargins = true;
  return d;
}

// xterm-256color as the terminal database has it: ECMA-48 and xterm's own additions. Its
// keys are all among the common ones that the key decoder knows without a description.
TerminalDescription xterm256() {
  TerminalDescription d = plainAnsi();
  d.name = "xterm-256color";
  d.clearScreen = "\x1b[H\x1b[2J";
  d.resetLook = "\x1b(B\x1b[m";
  // Below 8 this gives 30 to 37. From 8 to 15 it gives 90 to 97, so colour 9 becomes ESC [91m. Any
  // higher colour uses the 38;5;n form.
  d.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  d.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  d.lineDrawingOn = "\x1b(0";
  d.lineDrawingOff = "\x1b(B";
  d.lineDrawingChars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  d.autoMarginsOff = "\x1b[?7l";
  d.autoMarginsOn = "\x1b[?7h";
  d.cursorHidden = "\x1b[?25l";
  d.cursorNormal = "\x1b[?12l\x1b[?25h";
  d.cursorStyle = "\x1b[%p1%d q";
  d.cursorColour = "\x1b]12;%p1%s\a";
  d.cursorColourReset = "\x1b]112\a";
  d.pasteOn = "\x1b[?2004h";
  d.pasteOff = "\x1b[?2004l";
  d.mouseKey = "\x1b[<";
  d.enterFullScreen = "\x1b[?1049h\x1b[22;0;0t";
  d.leaveFullScreen = "\x1b[?1049l\x1b[23;0;0t";
  d.keypadNumeric = "\x1b[?1l\x1b>";
  d.titleStart = "\x1b]2;";
  d.titleEnd = std::string(1, '\a');
  d.colours = 256;
  d.lateWrap = d.backgroundErase = true;
  return d;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  // substr clamps its count, so a prefix longer than s compares unequal and does not throw.
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  // The size check must come first: substr throws out_of_range when its start lies past the end.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

const std::vector<std::pair<const char*, KEYCODE>>& describedKeyNames() {
  // The static table is built once, on the first call, and every caller gets a reference to that
  // same table.
  static const std::vector<std::pair<const char*, KEYCODE>> names = {
      {"kf1", key::F1},       {"kf2", key::F2},       {"kf3", key::F3},     {"kf4", key::F4},
      {"kf5", key::F5},       {"kf6", key::F6},       {"kf7", key::F7},     {"kf8", key::F8},
      {"kf9", key::F9},       {"kf10", key::F10},     {"kcuu1", key::Up},   {"kcud1", key::Down},
      {"kcub1", key::Left},   {"kcuf1", key::Right},  {"khome", key::Home}, {"kend", key::End},
      {"kich1", key::Insert}, {"kdch1", key::Delete}, {"kent", key::Enter}, {"kpp", key::PageUp},
      {"knp", key::PageDown}};
  return names;
}

std::string withoutPadding(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    // "$<" opens a possible padding marker such as "$<5>".
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      std::size_t close = capability.find('>', i + 2);
      // When no '>' follows, close is npos and substr takes the rest. padding is then false, so
      // the characters are copied as they stand.
      std::string_view inside = capability.substr(i + 2, close - i - 2);
      // Only digits, '.', '*' and '/' count as padding: "ESC [H$<5>" becomes "ESC [H", and
      // "$<abc>" is kept.
      bool padding = close != std::string_view::npos && !inside.empty() &&
                     inside.find_first_not_of("0123456789.*/") == std::string_view::npos;
      if (padding) {
        // The loop's ++i then steps past the '>'.
        i = close;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

std::string_view builtInNameFor(std::string_view term) {
  // Emulators that speak xterm's language under a name of their own.
  static constexpr std::array<std::string_view, 18> XTERMLIKE = {
      "alacritty", "contour", "foot",    "ghostty", "gnome",       "iterm",
      "iterm2",    "kitty",   "konsole", "mintty",  "ms-terminal", "rio",
      "st",        "tabby",   "termite", "vte",     "wezterm",     "xterm"};
  // The family is the text before the first '-' or '.', so "foot-extra" gives "foot". A name with
  // no separator is taken whole.
  std::string_view family = term.substr(0, term.find_first_of("-."));
  // "screen-256color" is taken as xterm-like through its suffix; "vt100" and "linux" get "ansi".
  bool xtermLike = startsWith(term, "xterm") || endsWith(term, "-256color") ||
                   endsWith(term, "-direct") || endsWith(term, "-truecolor") ||
                   std::find(XTERMLIKE.begin(), XTERMLIKE.end(), family) != XTERMLIKE.end();
  return xtermLike ? "xterm-256color" : "ansi";
}

TerminalDescription builtInDescription(std::string_view name) {
  // Any other name, the empty one included, gets the plain ANSI set.
  return name == "xterm-256color" ? xterm256() : plainAnsi();
}

std::string TerminalDescription::moveTo(int row, int column) const {
  return fillCapability(cursorAddress, row, column);
}
std::string TerminalDescription::forward(int count) const {
  // The second parameter defaults to 0; the count goes in as the first.
  return fillCapability(cursorForward, count);
}
std::string TerminalDescription::foregroundColour(int colour) const {
  return fillCapability(foreground, colour);
}
std::string TerminalDescription::backgroundColour(int colour) const {
  return fillCapability(background, colour);
}
std::string TerminalDescription::cursorStyleOf(int style) const {
  return fillCapability(cursorStyle, style);
}
std::string TerminalDescription::cursorColourOf(const char* colour) const {
  return fillCapability(cursorColour, colour);
}

}  // namespace tov
