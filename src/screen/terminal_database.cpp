// The terminal database through ncursesw: TERM's own description, and parameterised
// strings filled in by terminfo's tparm.
#include <curses.h>
#include <term.h>
#include <unistd.h>
// term.h names every terminal capability as a macro; these clash with ordinary words.
#undef columns
#undef lines

#include <algorithm>
#include <cctype>
#include <optional>

#include "screen/terminal_description.h"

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
    {"kmous", &TerminalDescription::mouseKey},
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

// A name for messages: TERM comes from outside and may hold anything.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 64)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '.';
  return out;
}

}  // namespace

std::string fillCapability(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

std::string fillCapability(const std::string& capability, const char* text) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), text);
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
