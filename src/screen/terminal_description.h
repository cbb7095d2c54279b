// What the installer needs to know of a terminal: the control strings it draws with and the
// key strings it reads, from the terminal database (terminfo) or built in. Every string is
// kept without terminfo's padding markers ("$<5>"): the installer writes bytes itself, and a
// marker sent as it stands would show as text.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keys.h"

namespace tov {

struct TerminalDescription {
  std::string name;
  // Drawing.
  std::string cursorAddress;  // cup: row and column, 0-based, as parameters
  std::string cursorForward;  // cuf: a count
  std::string clearScreen;    // clear: the whole screen, cursor to the top left
  std::string clearToEnd;     // el: the rest of the row from the cursor
  std::string resetLook;      // sgr0
  std::string bold, underline, reverse, blink, invisible;
  std::string foreground, background;                            // setaf, setab: a colour number
  std::string defaultColours;                                    // op
  std::string lineDrawingOn, lineDrawingOff, lineDrawingEnable;  // smacs, rmacs, enacs
  std::string lineDrawingChars;                                  // acsc
  std::string autoMarginsOff, autoMarginsOn;                     // rmam, smam
  // The cursor and the screen.
  std::string cursorHidden, cursorNormal;        // civis, cnorm
  std::string cursorStyle;                       // Ss (DECSCUSR): a style number
  std::string cursorColour, cursorColourReset;   // Cs (a colour name), Cr
  std::string pasteOn, pasteOff;                 // BE, BD: bracketed paste
  std::string mouseKey;                          // kmous: what a mouse report starts with
  std::string enterFullScreen, leaveFullScreen;  // smcup, rmcup: the alternate screen
  std::string keypadNumeric;                     // rmkx: keypad and cursor keys as typed
  std::string titleStart, titleEnd;              // tsl, fsl; or xterm's OSC 2 where XT
  int colours = 0;
  int lines = 0, columns = 0;
  bool autoMargins = false;      // am
  bool lateWrap = false;         // xenl: the last column's wrap waits for the next glyph
  bool backgroundErase = false;  // bce: erasing paints the current background
  std::vector<std::pair<std::string, KEYCODE>> keys;

  bool canAddressCursor() const { return !cursorAddress.empty(); }
  // The parameterised strings filled in (terminfo's own formatting).
  std::string moveTo(int row, int column) const;
  std::string forward(int count) const;
  std::string foregroundColour(int colour) const;
  std::string backgroundColour(int colour) const;
  std::string cursorStyleOf(int style) const;
  std::string cursorColourOf(const char* colour) const;
};

// The capability names of the keys the installer reads, with their KEYCODEs.
const std::vector<std::pair<const char*, KEYCODE>>& describedKeyNames();

// Which built-in description stands in for a terminal type the database lacks:
// "xterm-256color" for xterm-like names (xterm-*, *-256color, *-direct and the modern
// emulators whose descriptions are often missing over SSH), "ansi" for any other.
std::string_view builtInNameFor(std::string_view term);
TerminalDescription builtInDescription(std::string_view name);

// A parameterised capability filled in with its parameters, as terminfo's tparm does (by
// ncurses where it is linked, by the web build's own evaluator in the browser).
std::string fillCapability(const std::string& capability, int a, int b = 0);
// The same with one text parameter (%p1%s), as a colour's name.
std::string fillCapability(const std::string& capability, const char* text);

// terminfo's padding markers removed.
std::string withoutPadding(std::string_view capability);

// The terminal the installer runs on: TERM's description, or a built-in one in its place.
struct ChosenTerminal {
  TerminalDescription description;
  // Empty when TERM's own description is used; otherwise the one line that says what
  // stood in for it, for standard error after the run.
  std::string note;
  // Set when the terminal cannot show the installer at all (no cursor addressing); the one
  // line that says so.
  std::string refusal;
};
ChosenTerminal chooseTerminal(const char* term);

}  // namespace tov
