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
// Text for a UTF-8 terminal; CR, LF, tab and BEL stay control characters.
std::string cp437ToUtf8(std::string_view text);
// UTF-8 into code page 437; returns false (and leaves `out` partial) at the first
// character that code page 437 lacks or at a malformed sequence.
bool utf8ToCp437(std::string_view text, std::string& out, std::size_t* badOffset = nullptr);

}  // namespace tov
