// Code page 437, the PC's character set, to and from Unicode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tov {

// The glyph of every code, the control range included (0x11 is ◄, 0x17 ↨, 0xF0 ≡).
char32_t cp437ToUnicode(uint8_t code);
// The code that shows `ch`, or -1 when code page 437 has no such glyph.
int unicodeToCp437(char32_t ch);

std::string utf8Encode(char32_t ch);
// Whether the current locale (LC_CTYPE) encodes text as UTF-8.
bool localeIsUtf8();
// Text for a UTF-8 terminal; CR, LF, tab and BEL stay control characters.
std::string cp437ToUtf8(std::string_view text);

// Every code as its glyph in UTF-8, the control range included (0x1B is ←, 0x07 •): text as
// a picture of the screen or a data file shows it, whatever the locale.
std::string cp437Glyphs(std::string_view cp437);

// A plain ASCII character that stands for the glyph of `code` where a terminal cannot show
// the glyph itself: '+' for a corner, '<' for an arrow to the left, 'e' for e acute. Never a
// control character, and never '?' for a glyph that has a readable stand-in.
char asciiSubstitute(uint8_t code);

// Everything the installer and its tools show or print goes through here, so that no byte
// of a data file ever reaches the terminal as a control: code page 437 text as the current
// locale shows it. In a UTF-8 locale every code becomes its glyph, the control range
// included; in other locales each glyph the locale's character set holds is encoded in it,
// and the rest become their ASCII stand-ins. CR and LF stay line ends.
std::string cp437ForDisplay(std::string_view text);
// One screen cell's glyph as the current locale shows it: the same conversion, with the
// control range as its glyphs too (a cell holds no line ends).
std::string cp437GlyphForDisplay(uint8_t code);
// UTF-8 into code page 437; returns false (and leaves `out` partial) at the first
// character that code page 437 lacks or at a malformed sequence.
bool utf8ToCp437(std::string_view text, std::string& out, std::size_t* badOffset = nullptr);

}  // namespace tov
