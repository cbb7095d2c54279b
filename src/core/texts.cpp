/*
 * Keeps the message texts. Each slot index has a built-in default, which resetTexts copies into
 * that slot's own row of a zero-filled store, and INSTEXTOBJECT points at the row together with
 * the slot's kind. Until resetTexts runs, every entry is empty and textSlot answers "". textArgs
 * says which arguments a slot is printed with, and formatFits checks a format's conversions
 * against them; formattedText hands only a string that passed to snprintf.
 */
#include "core/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tov {
namespace {

// 0x17 is the up-and-down arrow; 0x11 0xC4 0xD9 draw the Enter-key sign.
#define UPDOWN "\x17"
#define ENTERKEY "\x11\xC4\xD9"

// One default per slot index. A null entry, like any listed position the array leaves without an
// initializer, marks an index with no slot; slotSize, defaultText and textArgs all treat it as
// absent.
constexpr std::array<const char*, TEXTCOUNT> DEFAULTS = {
    "%s updated.\r\n",
    "Update error - %s may be corrupted.\r\n",
    "Aborted",
    "Wrong installer version.\r\n",
    "Error locating %s configuration block.\r\n",
    "Can't find %s.\r\n",
    "   TOV installer version %d.%d",
    "   " UPDOWN " to move " ENTERKEY " edits, F10 ends",
    " COLOUR    ",
    " MONOCHROME",
    " CUSTOM    ",
    " ON ",
    " OFF",
    " YES",
    " NO ",
    " COLOUR     ",
    " GREY SCALE ",
    "   Select an installation page",
    "   " UPDOWN " to move, " ENTERKEY " to select, F9 to abort, F10 to use this selection",
    " Error writing new resource to %s",
    " Error getting new resource for %s",
    " Memory allocation error",
    " Error finding new resource for %s",
    " Wait...",
    "F10 to use these colours",
    "F9 to abandon colours",
    "F5 to change the background colour",
    "F4 to change the dim colour",
    "F3 to change the inverse colour",
    "F2 to change the bright colour",
    "F1 to change the normal colour",
    "  Normal text - menu items and file names    ",
    "  Bright text - borders                      ",
    " Inverse text - boxes and selectors          ",
    "     Dim text - messages and directory names ",
    "            Screen colours:",
    "               Memory type:",
    "              Display type:",
    "              Printer port:",
    "  Memory overhead (Kbytes):",
    "Colour PostScript printing:",
    "      Default print dither:",
    "    PostScript orientation:",
    "         Dither brightness:",
    "           Dither contrast:",
    "           Print filenames:",
    "               Print dates:",
    "          Print image size:",
    "       Print image colours:",
    "   Print output resolution:",
    "             Display gamma:",
    "       File name underbars:",
    "    Prompt for destination:",
    "   Maximum view resolution:",
    "          Application path:",
    "                 Drive map:",
    nullptr,
    nullptr,
    "RUN TIME DEFAULTS         ",
    "FORMAT/PROCESS DEFAULTS   ",
    "SUPER VGA DRIVERS         ",
    "PRINTER DRIVERS           ",
    "SCANNER DRIVERS           ",
    "ABORT                     ",
    "SAVE CONFIGURATION        ",
    "           MacPaint header:",
    "       IFF/LBM compression:",
    "               EPS preview:",
    "          TIFF compression:",
    "  TIFF greyscale expansion:",
    "    TIFF colour/grey scale:",
    "      EXE file compression:",
    "             GIF file type:",
    "    True colour TARGA bits:",
};
#undef UPDOWN
#undef ENTERKEY

// One spare byte behind every slot stays zero for good, so a replacement that fills its
// slot without a terminator still ends there.
char store[TEXTCOUNT][LARGESTSLOT + 1];

bool isSized(int n) { return n == IMSG19 || (n >= IMSG32 && n <= IMSG35); }

}  // namespace

std::array<TEXTOBJECT, TEXTCOUNT> INSTEXTOBJECT{};

// A slot's room in its row: IMSG19 has the whole LARGESTSLOT, the other sized slots 46 bytes, and
// every other slot FIXEDSLOTSIZE. The answer is 0 where there is no slot.
int slotSize(int n) {
  if (n < 0 || n >= TEXTCOUNT || DEFAULTS[n] == nullptr) return 0;
  if (n == IMSG19) return LARGESTSLOT;
  if (isSized(n)) return 46;
  return FIXEDSLOTSIZE;
}

void resetTexts() {
  // Zeroing first wipes what earlier texts left in each row. Since strncpy writes at most slotSize
  // bytes, the byte after them stays zero.
  std::memset(store, 0, sizeof store);
  for (int n = 0; n < TEXTCOUNT; ++n) {
    if (DEFAULTS[n] == nullptr) {
      INSTEXTOBJECT[n] = {0, nullptr};
      continue;
    }
    std::strncpy(store[n], DEFAULTS[n], std::size_t(slotSize(n)));
    INSTEXTOBJECT[n] = {isSized(n) ? TEXTSIZED : TEXTFIXED, store[n]};
  }
}

const char* textSlot(int n) {
  // Null and out-of-range indexes give "", so the answer can always be printed.
  if (n < 0 || n >= TEXTCOUNT || INSTEXTOBJECT[n].text == nullptr) return "";
  return INSTEXTOBJECT[n].text;
}

const char* defaultText(int n) {
  if (n < 0 || n >= TEXTCOUNT || DEFAULTS[n] == nullptr) return "";
  return DEFAULTS[n];
}

int textCapacity(int n) {
  if (n < 0 || n >= TEXTCOUNT) return 0;
  switch (INSTEXTOBJECT[n].kind) {
    case TEXTFIXED: return FIXEDSLOTSIZE;
    case TEXTSIZED:
      // A sized slot may have been filled to its end without a terminator; its
      // capacity never reaches past the slot.
      return std::min<int>(int(std::strlen(INSTEXTOBJECT[n].text)) + 1, slotSize(n));
    default: return 0;
  }
}

// FileName texts get one string and Version texts two ints. Plain texts are returned as they are,
// without formatting, and None texts get no argument at all.
TextArgs textArgs(int n) {
  if (n < 0 || n >= TEXTCOUNT || DEFAULTS[n] == nullptr) return TextArgs::NoSlot;
  switch (n) {
    case IMSG1:
    case IMSG2:
    case IMSG4:
    case IMSG5:
    case IMSG6:
    case IMSG20:
    case IMSG21:
    case IMSG22:
    case IMSG23: return TextArgs::FileName;
    case IMSG3: return TextArgs::Plain;
    case IMSG7: return TextArgs::Version;
    default: return TextArgs::None;
  }
}

// Each conversion must take the next argument, in order and of its type; more conversions than
// arguments fail. With Version, "%d.%d" fits while "%s" fails on its first conversion.
bool formatFits(std::string_view fmt, TextArgs args) {
  if (args == TextArgs::Plain) return true;
  if (args == TextArgs::NoSlot) return false;
  enum class Arg { String, Int };
  const Arg fileArgs[] = {Arg::String};
  const Arg versionArgs[] = {Arg::Int, Arg::Int};
  const Arg* expected = args == TextArgs::FileName ? fileArgs : versionArgs;
  std::size_t available = args == TextArgs::FileName ? 1 : args == TextArgs::Version ? 2 : 0;
  std::size_t used = 0;

  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    // A '%' as the last character fails, while "%%" takes no argument.
    if (++i >= fmt.size()) return false;
    if (fmt[i] == '%') continue;
    while (i < fmt.size() && std::strchr("-+ #0", fmt[i])) ++i;
    // Widths and precisions are plain digits, kept short so a text cannot ask for a
    // gigantic field; '*' would take an argument the slot does not pass.
    int digits = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i, ++digits;
    // So "%1000s" fails while "%999s" passes.
    if (digits > 3) return false;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      digits = 0;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i, ++digits;
      if (digits > 3) return false;
    }
    bool shortInt = false;
    while (i < fmt.size() && fmt[i] == 'h') ++i, shortInt = true;
    // A format that ends inside a conversion fails here. Past this point, any length modifier
    // other than h fails, as does any conversion outside s and diuxXoc, such as f or n.
    if (i >= fmt.size()) return false;
    Arg wanted;
    if (fmt[i] == 's' && !shortInt)
      wanted = Arg::String;
    else if (std::strchr("diuxXoc", fmt[i]) && fmt[i] != '\0')
      wanted = Arg::Int;
    else
      return false;
    if (used >= available || expected[used] != wanted) return false;
    ++used;
  }
  // A FileName text with no "%s" fits too, and snprintf then ignores the unused name.
  return true;
}

std::string slotText(int n) {
  if (textArgs(n) == TextArgs::NoSlot) return {};
  const char* fmt = textSlot(n);
  // Replacements are checked when they are loaded; a slot that still does not fit its
  // arguments (it cannot happen with the built-in texts) falls back to the default.
  if (!formatFits(fmt, textArgs(n))) fmt = defaultText(n);
  return formattedText(n, fmt);
}

std::string formattedText(int n, const char* fmt) {
  TextArgs args = textArgs(n);
  if (args == TextArgs::NoSlot || !formatFits(fmt, args)) return {};
  if (args == TextArgs::Plain) return fmt;

  // Slots up to IMSG6 name TOV.EXE, and the later ones TOV.RES.
  const char* file = n <= IMSG6 ? "TOV.EXE" : "TOV.RES";
  char buffer[2048];
  int written;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  switch (args) {
    case TextArgs::FileName: written = std::snprintf(buffer, sizeof buffer, fmt, file); break;
    case TextArgs::Version:
      // The default "   TOV installer version %d.%d" prints as version 7.0.
      written = std::snprintf(buffer, sizeof buffer, fmt, int(7), int(0));
      break;
    // Only None reaches here, and formatFits left it no conversion but "%%", which prints a single
    // '%'.
    default: written = std::snprintf(buffer, sizeof buffer, fmt); break;
  }
#pragma GCC diagnostic pop
  if (written < 0) return {};
  // snprintf answers the length it wanted, so a text of 3000 characters keeps 2047, which is what
  // the buffer holds before its terminator.
  return std::string(buffer, std::min<std::size_t>(std::size_t(written), sizeof buffer - 1));
}

}  // namespace tov
