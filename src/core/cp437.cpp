#include "core/cp437.h"

#include <langinfo.h>

#include <array>
#include <climits>
#include <cstring>
#include <cwchar>

namespace tov {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> GLYPHS = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Stand-ins for codes 0x00-0x1F, then 0x7F-0xFF; 0x20-0x7E stand for themselves.
constexpr char CONTROLSUBSTITUTES[] = " oo*****#o#mfdd*><|!PS-|^v><L-^v";
// Indexed by code minus 0x7F, so 0x7F is entry 0 and 0xFF is entry 0x80.
constexpr char HIGHSUBSTITUTES[] =
    "^"                                   // 7F house
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"    // 80-9F letters
    "aiounNao?--%%!<>###|++++++|+++++"    // A0-BF letters, shades, boxes
    "++++-++++++++=+++++++++++++#####"    // C0-DF boxes, blocks
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";   // E0-FF Greek and mathematics
// clang-format on

static_assert(sizeof CONTROLSUBSTITUTES - 1 == 0x20);
static_assert(sizeof HIGHSUBSTITUTES - 1 == 0x81);

// The glyph in the current locale's multibyte encoding, or false where it has none.
bool encodeInLocale(char32_t glyph, std::string& out) {
  // MB_LEN_MAX is the most bytes any locale needs for one character, so wcrtomb cannot write past
  // this buffer.
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(bytes, wchar_t(glyph), &state);
  // size_t(-1) means the locale's character set has no encoding for the character. A zero count is
  // refused too, so a glyph never turns into nothing.
  if (n == std::size_t(-1) || n == 0) return false;
  // A byte of the C1 range is a control to a terminal in an 8-bit mode (0x9B is CSI), even
  // where the locale's character set prints it (KOI8-R's 0x9B is the glyph of 0xF4).
  for (std::size_t i = 0; i < n; ++i)
    if (uint8_t(bytes[i]) >= 0x80 && uint8_t(bytes[i]) <= 0x9F) return false;
  out.append(bytes, n);
  return true;
}

void appendGlyph(uint8_t code, bool utf8, std::string& out) {
  if (code >= 0x20 && code < 0x7F)
    out += char(code);
  else if (utf8)
    out += utf8Encode(GLYPHS[code]);
  else if (!encodeInLocale(GLYPHS[code], out))
    out += asciiSubstitute(code);
}

}  // namespace

char32_t cp437ToUnicode(uint8_t code) { return GLYPHS[code]; }

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The search starts at 1, so code 0 is never returned. The first match wins, which means a glyph
// listed twice maps to its lower code.
int unicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return int(ch);
  for (int code = 1; code < 256; ++code)
    if (GLYPHS[std::size_t(code)] == ch) return code;
  return -1;
}

// Chooses the byte count from the value's range. For example, 0xE9 is below 0x800, giving
// 0xC0|(0xE9>>6) = 0xC3 and then 0x80|(0xE9&0x3F) = 0xA9.
std::string utf8Encode(char32_t ch) {
  std::string s;
  if (ch < 0x80) {
    s += char(ch);
  } else if (ch < 0x800) {
    s += char(0xC0 | (ch >> 6));
    s += char(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    s += char(0xE0 | (ch >> 12));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  } else {
    s += char(0xF0 | (ch >> 18));
    s += char(0x80 | ((ch >> 12) & 0x3F));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  }
  return s;
}

// Unlike cp437ToUtf8, no byte stays a control. The reserve is only a lower bound, because each
// code from 0x80 up takes two or three bytes.
std::string cp437Glyphs(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) out += utf8Encode(cp437ToUnicode(uint8_t(c)));
  return out;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto code = uint8_t(c);
    // Only these four bytes pass through raw. Every other byte, including ESC and the other
    // controls, becomes its glyph.
    if (code == '\r' || code == '\n' || code == '\t' || code == 7)
      out += c;
    else
      out += utf8Encode(cp437ToUnicode(code));
  }
  return out;
}

char asciiSubstitute(uint8_t code) {
  if (code < 0x20) return CONTROLSUBSTITUTES[code];
  if (code < 0x7F) return char(code);
  // For example, 0x80 reads HIGHSUBSTITUTES[1] and 0xFF reads HIGHSUBSTITUTES[0x80], the last
  // entry.
  return HIGHSUBSTITUTES[code - 0x7F];
}

std::string cp437ForDisplay(std::string_view text) {
  // The locale is asked once for the whole text, not once per byte.
  bool utf8 = localeIsUtf8();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto code = uint8_t(c);
    // Tab and BEL are not kept here, unlike in cp437ToUtf8, so they are shown as glyphs.
    if (code == '\r' || code == '\n' || (code >= 0x20 && code < 0x7F))
      out += c;
    else
      appendGlyph(code, utf8, out);
  }
  return out;
}

std::string cp437GlyphForDisplay(uint8_t code) {
  std::string out;
  appendGlyph(code, localeIsUtf8(), out);
  return out;
}

// Each lead byte gives the sequence length and its own payload bits, and each continuation byte
// adds 6 more. For example, C3 A9 gives ch = 0x03, then (0x03<<6)|0x29 = 0xE9, which is then
// looked up.
bool utf8ToCp437(std::string_view text, std::string& out, std::size_t* badOffset) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = uint8_t(text[i]);
    char32_t ch;
    std::size_t length;
    if (lead < 0x80) {
      ch = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      ch = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      ch = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      ch = lead & 0x07;
      length = 4;
    } else {
      if (badOffset) *badOffset = i;
      return false;
    }
    // A sequence cut off by the end of the text is refused at its lead byte.
    if (i + length > text.size()) {
      if (badOffset) *badOffset = i;
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      auto b = uint8_t(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        if (badOffset) *badOffset = i;
        return false;
      }
      ch = (ch << 6) | (b & 0x3F);
    }
    // Code points below 0x20 are kept as their own codes rather than looked up, so line ends and
    // tabs survive.
    int code = ch < 0x20 ? int(ch) : unicodeToCp437(ch);
    if (code < 0) {
      // Every refusal reports the lead byte's offset, even when a continuation byte is the bad
      // one.
      if (badOffset) *badOffset = i;
      return false;
    }
    out += char(code);
    i += length;
  }
  return true;
}

}  // namespace tov
