/*
 * Converts text between UTF-8, the locale's encoding and code page 437, and makes it fit for JSON
 * and terminal messages. decodeOne() is the single UTF-8 decoder beneath validUtf8(), toCp437()
 * and jsonString(). argumentToCp437() adds a detour through the C library's multibyte conversion
 * for locales that are not UTF-8. cp437Line() and shown() turn bytes a terminal would act on into
 * visible forms.
 */
#include "unicode.h"

#include <cstdio>
#include <cwchar>

#include "core/cp437.h"

namespace tov::tool {
namespace {

// The character at `i`, or false for a malformed, overlong or surrogate sequence.
bool decodeOne(std::string_view text, std::size_t i, char32_t& ch, std::size_t& length) {
  auto lead = uint8_t(text[i]);
  char32_t least = 0;
  // The lead byte fixes the length and the bits it contributes. For "é", C3 A9: C3 gives 3 with
  // length 2, then (3 << 6) | 0x29 yields U+00E9.
  if (lead < 0x80) {
    ch = lead;
    length = 1;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    ch = lead & 0x1F, length = 2, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    ch = lead & 0x0F, length = 3, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    ch = lead & 0x07, length = 4, least = 0x10000;
  } else {
    return false;
  }
  if (i + length > text.size()) return false;
  for (std::size_t k = 1; k < length; ++k) {
    auto b = uint8_t(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    ch = (ch << 6) | (b & 0x3F);
  }
  // The lower bound for each length refuses overlong forms: C0 80 decodes to 0, below 0x80, and is
  // rejected. Surrogates and values past U+10FFFF are rejected too.
  return ch >= least && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

bool validUtf8(std::string_view text) {
  char32_t ch = 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); i += length)
    if (!decodeOne(text, i, ch, length)) return false;
  return true;
}

// The word in the locale's multibyte encoding, re-encoded as UTF-8.
bool localeToUtf8(std::string_view word, std::string& utf8, std::size_t& badOffset) {
  std::mbstate_t state{};
  for (std::size_t i = 0; i < word.size();) {
    wchar_t wide = 0;
    std::size_t n = std::mbrtowc(&wide, word.data() + i, word.size() - i, &state);
    // (size_t)-1 marks an invalid sequence and (size_t)-2 an incomplete one at the word's end;
    // both report where that character began. A return of 0 means a zero byte was converted, and
    // it still takes one byte.
    if (n == std::size_t(-1) || n == std::size_t(-2)) {
      badOffset = i;
      return false;
    }
    if (n == 0) n = 1;  // an embedded zero byte
    utf8 += utf8Encode(char32_t(wide));
    i += n;
  }
  return true;
}

std::string hexByte(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(b));
  return buf;
}

}  // namespace

std::string Unconvertible::describe() const {
  if (malformed) return "a byte that is not UTF-8 (byte " + std::to_string(offset + 1) + ")";
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(character));
  return control ? std::string("the control character ") + buf + " is not allowed"
                 : std::string("the character ") + buf + " is not in code page 437";
}

bool toCp437(std::string_view utf8, std::string& out, Unconvertible& fault) {
  char32_t ch = 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    // fault is reset for each character so that, on refusal, it describes only that character. A
    // character with no code page 437 code leaves both flags false.
    fault = Unconvertible{};
    fault.offset = i;
    if (!decodeOne(utf8, i, ch, length)) {
      fault.malformed = true;
      return false;
    }
    fault.character = ch;
    if (isControl(ch)) {
      fault.control = true;
      return false;
    }
    int code = unicodeToCp437(ch);
    if (code < 0) return false;
    out += char(code);
  }
  return true;
}

bool argumentToCp437(std::string_view word, std::string& out, Unconvertible& fault) {
  // Valid UTF-8 is taken as such even in another locale. Only a word that is not valid UTF-8, in a
  // locale that is not UTF-8, goes through the locale's conversion.
  if (validUtf8(word) || localeIsUtf8()) return toCp437(word, out, fault);
  std::string utf8;
  std::size_t bad = 0;
  if (!localeToUtf8(word, utf8, bad)) {
    fault = Unconvertible{};
    fault.offset = bad;
    fault.malformed = true;
    return false;
  }
  return toCp437(utf8, out, fault);
}

std::string jsonString(std::string_view utf8) {
  std::string s = "\"";
  char32_t ch = 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    if (!decodeOne(utf8, i, ch, length)) {
      s += "\xEF\xBF\xBD";  // U+FFFD in place of the stray byte
      // A failed decode may leave length unset or too long, so exactly one byte is replaced and
      // decoding resumes at the next.
      length = 1;
      continue;
    }
    switch (ch) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        if (isControl(ch)) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(ch));
          s += buf;
        } else {
          s.append(utf8.substr(i, length));
        }
    }
  }
  return s + "\"";
}

std::string jsonCp437(std::string_view cp437) { return jsonString(cp437Glyphs(cp437)); }

std::string jsonAnswer(std::string_view file, std::initializer_list<JsonField> fields,
                       std::string_view key, const std::vector<std::string>& items) {
  std::string s = "{\"file\": " + jsonString(file);
  for (const JsonField& f : fields)
    s.append(", ").append(jsonString(f.name)).append(": ").append(f.value);
  s.append(", ").append(jsonString(key)).append(": [");
  // Items go one per line after a space: two give "[\n A,\n B\n]}", and none gives "[]}".
  for (std::size_t i = 0; i < items.size(); ++i) s.append(i ? ",\n " : "\n ").append(items[i]);
  return s.append(items.empty() ? "]}\n" : "\n]}\n");
}

std::string cp437Line(std::string_view cp437) {
  std::string s;
  s.reserve(cp437.size());
  for (char c : cp437) {
    auto code = uint8_t(c);
    if (code >= 0x20 && code < 0x7F)
      s += c;
    else
      s += cp437GlyphForDisplay(code);
  }
  return s;
}

std::string shown(std::string_view word) {
  // A terminal in an 8-bit character set takes 0x80 to 0x9F as controls themselves.
  bool eightBit = !localeIsUtf8();
  std::string s;
  for (std::size_t i = 0; i < word.size(); ++i) {
    auto b = uint8_t(word[i]);
    // A lone control byte becomes an escape such as \x1B. The next branch catches C2 followed by
    // 0x80 to 0x9F, the UTF-8 form of a C1 control, in any locale. It escapes both bytes, giving
    // "\xC2\x85" for U+0085.
    if (b < 0x20 || b == 0x7F || (eightBit && b >= 0x80 && b < 0xA0)) {
      s += hexByte(b);
    } else if (b == 0xC2 && i + 1 < word.size() && uint8_t(word[i + 1]) >= 0x80 &&
               uint8_t(word[i + 1]) < 0xA0) {
      s += hexByte(b) + hexByte(uint8_t(word[i + 1]));
      ++i;
    } else {
      s += char(b);
    }
  }
  return s;
}

}  // namespace tov::tool
