#include "screen/terminal_description.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

// term.h names every terminal capability as a macro; these clash with ordinary words.
#undef columns
#undef lines

namespace tov {
namespace {

const char* const ESC = "\x1b";

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is
// not a string capability: curses' own convention.
std::string stringCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};  // NOLINT
  return withoutPadding(s);
}

bool flagCapability(const char* name) { return tigetflag(name) > 0; }

int numberCapability(const char* name) { return std::max(tigetnum(name), 0); }

// The capabilities read as they stand, each into its member (tmux's tty-term.c keeps the
// same kind of table).
struct StringCapability {
  const char* name;
  std::string TerminalDescription::*member;
};
constexpr StringCapability STRINGCAPABILITIES[] = {
    {"cup", &TerminalDescription::cursorAddress},
    {"cuf", &TerminalDescription::cursorForward},
    {"clear", &TerminalDescription::clearScreen},
    {"el", &TerminalDescription::clearToEnd},
    {"sgr0", &TerminalDescription::resetLook},
    {"bold", &TerminalDescription::bold},
    {"smul", &TerminalDescription::underline},
    {"rev", &TerminalDescription::reverse},
    {"blink", &TerminalDescription::blink},
    {"invis", &TerminalDescription::invisible},
    {"setaf", &TerminalDescription::foreground},
    {"setab", &TerminalDescription::background},
    {"op", &TerminalDescription::defaultColours},
    {"smacs", &TerminalDescription::lineDrawingOn},
    {"rmacs", &TerminalDescription::lineDrawingOff},
    {"enacs", &TerminalDescription::lineDrawingEnable},
    {"acsc", &TerminalDescription::lineDrawingChars},
    {"rmam", &TerminalDescription::autoMarginsOff},
    {"smam", &TerminalDescription::autoMarginsOn},
    {"civis", &TerminalDescription::cursorHidden},
    {"cnorm", &TerminalDescription::cursorNormal},
    {"Ss", &TerminalDescription::cursorStyle},
    {"Cs", &TerminalDescription::cursorColour},
    {"Cr", &TerminalDescription::cursorColourReset},
    {"BE", &TerminalDescription::pasteOn},
    {"BD", &TerminalDescription::pasteOff},
    {"smcup", &TerminalDescription::enterFullScreen},
    {"rmcup", &TerminalDescription::leaveFullScreen},
    {"rmkx", &TerminalDescription::keypadNumeric},
};
struct NumberCapability {
  const char* name;
  int TerminalDescription::*member;
};
constexpr NumberCapability NUMBERCAPABILITIES[] = {
    {"colors", &TerminalDescription::colours},
    {"lines", &TerminalDescription::lines},
    {"cols", &TerminalDescription::columns},
};
struct FlagCapability {
  const char* name;
  bool TerminalDescription::*member;
};
constexpr FlagCapability FLAGCAPABILITIES[] = {
    {"am", &TerminalDescription::autoMargins},
    {"xenl", &TerminalDescription::lateWrap},
    {"bce", &TerminalDescription::backgroundErase},
};

std::optional<TerminalDescription> loadFromDatabase(const char* name) {
  use_extended_names(TRUE);
  int error = 0;
  if (setupterm(name, STDOUT_FILENO, &error) != OK) return std::nullopt;
  TerminalDescription d;
  d.name = name;
  for (const auto& [capability, member] : STRINGCAPABILITIES)
    d.*member = stringCapability(capability);
  for (const auto& [capability, member] : NUMBERCAPABILITIES)
    d.*member = numberCapability(capability);
  for (const auto& [capability, member] : FLAGCAPABILITIES) d.*member = flagCapability(capability);
  // rxvt-unicode has taken the cursor style control since 9.21; its description never said.
  if (d.cursorStyle.empty() && std::string_view(name).substr(0, 12) == "rxvt-unicode")
    d.cursorStyle = "\x1b[%p1%d q";
  if (flagCapability("hs") && !stringCapability("tsl").empty()) {
    d.titleStart = stringCapability("tsl");
    d.titleEnd = stringCapability("fsl");
    // Strings made whole and moved in: GCC 12 misreads assigning a short literal to a
    // std::string as an overlapping copy.
    if (d.titleEnd.empty()) d.titleEnd = std::string(1, '\a');
  } else if (flagCapability("XT")) {
    d.titleStart = std::string("\x1b]2;");
    d.titleEnd = std::string(1, '\a');
  }
  for (const auto& [capability, code] : describedKeyNames()) {
    std::string sequence = stringCapability(capability);
    // Keys that send a single byte (Backspace as ^H) are read as bytes anyway.
    if (sequence.size() > 1 && sequence[0] == ESC[0]) d.keys.emplace_back(sequence, code);
  }
  del_curterm(cur_term);
  return d;
}

std::string fill(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

// A name for messages: TERM comes from outside and may hold anything.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 64)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '.';
  return out;
}

// ECMA-48 and nothing else: no alternate screen, no cursor hiding, no title, no line
// drawing set. What a terminal of unknown kind can be trusted to do.
TerminalDescription plainAnsi() {
  TerminalDescription d;
  d.name = "ansi";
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
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

const std::vector<std::pair<const char*, KEYCODE>>& describedKeyNames() {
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
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      std::size_t close = capability.find('>', i + 2);
      std::string_view inside = capability.substr(i + 2, close - i - 2);
      bool padding = close != std::string_view::npos && !inside.empty() &&
                     inside.find_first_not_of("0123456789.*/") == std::string_view::npos;
      if (padding) {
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
  std::string_view family = term.substr(0, term.find_first_of("-."));
  bool xtermLike = startsWith(term, "xterm") || endsWith(term, "-256color") ||
                   endsWith(term, "-direct") || endsWith(term, "-truecolor") ||
                   std::find(XTERMLIKE.begin(), XTERMLIKE.end(), family) != XTERMLIKE.end();
  return xtermLike ? "xterm-256color" : "ansi";
}

TerminalDescription builtInDescription(std::string_view name) {
  return name == "xterm-256color" ? xterm256() : plainAnsi();
}

std::string TerminalDescription::moveTo(int row, int column) const {
  return fill(cursorAddress, row, column);
}
std::string TerminalDescription::forward(int count) const { return fill(cursorForward, count); }
std::string TerminalDescription::foregroundColour(int colour) const {
  return fill(foreground, colour);
}
std::string TerminalDescription::backgroundColour(int colour) const {
  return fill(background, colour);
}
std::string TerminalDescription::cursorStyleOf(int style) const { return fill(cursorStyle, style); }
std::string TerminalDescription::cursorColourOf(const char* colour) const {
  if (cursorColour.empty()) return {};
  const char* s = tiparm(cursorColour.c_str(), colour);
  return s != nullptr ? std::string(s) : std::string();
}

ChosenTerminal chooseTerminal(const char* term) {
  ChosenTerminal chosen;
  std::string name = term != nullptr ? term : "";
  std::optional<TerminalDescription> loaded;
  if (!name.empty()) loaded = loadFromDatabase(name.c_str());
  if (loaded) {
    chosen.description = std::move(*loaded);
    if (!chosen.description.canAddressCursor())
      chosen.refusal = "tovinstl: the terminal type \"" + printable(name) +
                       "\" cannot place the cursor; run tovinstl in a full-screen terminal";
    return chosen;
  }
  std::string_view stand = builtInNameFor(name);
  chosen.description = builtInDescription(stand);
  chosen.note = (name.empty() ? std::string("tovinstl: TERM is not set")
                              : "tovinstl: the terminal type \"" + printable(name) +
                                    "\" is not in this system's terminal database") +
                "; the built-in " + std::string(stand) + " description was used";
  return chosen;
}

}  // namespace tov
