// Text crossing tovtool's edges: arguments and .po strings coming in as UTF-8, code page 437
// going out as JSON, and user-supplied words quoted back in messages. Nothing that reaches
// a terminal or a JSON reader carries a control character it did not ask for.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tov::tool {

// Why a text cannot become code page 437: the first character at fault.
struct Unconvertible {
  std::size_t offset = 0;  // byte offset in the input
  char32_t character = 0;  // 0 with `malformed`
  bool malformed = false;  // not UTF-8 at all
  bool control = false;    // a control character
  // "the character U+20AC is not in code page 437", "the control character U+001B is not
  // allowed"
  std::string describe() const;
};

// UTF-8 into code page 437. Control characters (U+0000 to U+001F, U+007F to U+009F) are
// refused; glyphs of the control range (☺, ◄, ↨) become their codes. On refusal, `out`
// is partial and `fault` says why.
bool toCp437(std::string_view utf8, std::string& out, Unconvertible& fault);

// A command-line word as code page 437: UTF-8, or the locale's own character set where
// that is not UTF-8 and the word is not valid UTF-8.
bool argumentToCp437(std::string_view word, std::string& out, Unconvertible& fault);

// A JSON string: quotes, valid UTF-8 (a malformed byte becomes U+FFFD), and every control
// character (C0, DEL, C1) escaped.
std::string jsonString(std::string_view utf8);
// Code page 437 text as a JSON string of its glyphs.
std::string jsonCp437(std::string_view cp437);

// A JSON field already encoded: its name and its value's JSON text.
struct JsonField {
  std::string_view name;
  std::string value;
};

// The one shape of every --json answer: {"file": FILE, the fields, "KEY": [ITEMS]}, each
// item (an object's JSON text) on a line of its own.
std::string jsonAnswer(std::string_view file, std::initializer_list<JsonField> fields,
                       std::string_view key, const std::vector<std::string>& items);

// Code page 437 text from a file, for one line of text output: every code that is not
// printable ASCII as the locale shows its glyph (cp437GlyphForDisplay), CR, LF and tab
// included, so that a name or a path never breaks or overwrites a line. In a UTF-8 locale
// what is shown reads back as the same bytes.
std::string cp437Line(std::string_view cp437);

// A word the user gave (a file name, an unknown option), fit to be quoted in a message:
// control bytes, the C1 controls of UTF-8 and, outside a UTF-8 locale, the bytes 0x80 to
// 0x9F are written as \xHH.
std::string shown(std::string_view word);

}  // namespace tov::tool
