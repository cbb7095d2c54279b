// Turns the bytes a terminal sends into KEYCODEs. Kept free of any terminal so that it can
// be tested from byte strings.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keys.h"

namespace tov {

class KeyDecoder {
 public:
  // Starts with the sequences that common terminals send (xterm, VT100 application mode,
  // rxvt, the Linux console).
  KeyDecoder();
  // Adds one more sequence, typically from the terminal's own description.
  void addSequence(std::string sequence, KEYCODE code);
  // Multi-byte characters are UTF-8 (true) or single bytes of Latin-1 (false).
  void setUtf8(bool utf8) { utf8_ = utf8; }

  // Decodes what it can; an unfinished escape sequence or character waits for more bytes.
  void feed(std::string_view bytes, std::vector<KEYCODE>& keys);
  // No byte came within the escape delay: a lone Esc is the Esc key, and an unfinished
  // sequence is dropped.
  void expire(std::vector<KEYCODE>& keys);
  bool pending() const { return !escape_.empty() || utf8Need_ > 0; }

 private:
  void feedByte(uint8_t b, std::vector<KEYCODE>& keys);
  void plainByte(uint8_t b, std::vector<KEYCODE>& keys);
  void character(char32_t ch, std::vector<KEYCODE>& keys);

  std::vector<std::pair<std::string, KEYCODE>> sequences_;
  std::string escape_;
  char32_t utf8Char_ = 0;
  int utf8Need_ = 0;
  bool utf8_ = true;
};

// Feeds `bytes` and then a timeout: every key the bytes stand for.
std::vector<KEYCODE> decodeKeys(std::string_view bytes, bool utf8 = true);

}  // namespace tov
