#include "screen/keydecode.h"

#include "screen/cp437.h"

namespace tov {
namespace {

struct Sequence {
  const char* bytes;
  KEYCODE code;
};

constexpr Sequence COMMON[] = {
    {"\x1bOP", key::F1},      {"\x1bOQ", key::F2},      {"\x1bOR", key::F3},
    {"\x1bOS", key::F4},      {"\x1b[11~", key::F1},    {"\x1b[12~", key::F2},
    {"\x1b[13~", key::F3},    {"\x1b[14~", key::F4},    {"\x1b[15~", key::F5},
    {"\x1b[17~", key::F6},    {"\x1b[18~", key::F7},    {"\x1b[19~", key::F8},
    {"\x1b[20~", key::F9},    {"\x1b[21~", key::F10},   {"\x1b[[A", key::F1},
    {"\x1b[[B", key::F2},     {"\x1b[[C", key::F3},     {"\x1b[[D", key::F4},
    {"\x1b[[E", key::F5},     {"\x1b[A", key::Up},      {"\x1b[B", key::Down},
    {"\x1b[C", key::Right},   {"\x1b[D", key::Left},    {"\x1bOA", key::Up},
    {"\x1bOB", key::Down},    {"\x1bOC", key::Right},   {"\x1bOD", key::Left},
    {"\x1b[H", key::Home},    {"\x1b[F", key::End},     {"\x1bOH", key::Home},
    {"\x1bOF", key::End},     {"\x1b[1~", key::Home},   {"\x1b[4~", key::End},
    {"\x1b[7~", key::Home},   {"\x1b[8~", key::End},    {"\x1b[2~", key::Insert},
    {"\x1b[3~", key::Delete}, {"\x1b[5~", key::PageUp}, {"\x1b[6~", key::PageDown},
    {"\x1bOM", key::Enter},
};

bool isPrefix(const std::string& prefix, const std::string& of) {
  return prefix.size() < of.size() && of.compare(0, prefix.size(), prefix) == 0;
}

// A CSI sequence (ESC [ parameters intermediates final) still waiting for its final byte.
bool unfinishedCsi(const std::string& s) {
  if (s.size() < 2 || s[1] != '[') return false;
  if (s.size() == 2) return true;
  if (s.size() == 3 && s[2] == '[') return true;  // the Linux console's ESC [ [ x
  if (s[2] == '[') return false;
  auto last = uint8_t(s.back());
  return last >= 0x20 && last <= 0x3F;
}

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const auto& s : COMMON) sequences_.emplace_back(s.bytes, s.code);
}

void KeyDecoder::addSequence(std::string sequence, KEYCODE code) {
  if (sequence.empty()) return;
  sequences_.emplace_back(std::move(sequence), code);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<KEYCODE>& keys) {
  for (char c : bytes) feedByte(uint8_t(c), keys);
}

void KeyDecoder::feedByte(uint8_t b, std::vector<KEYCODE>& keys) {
  if (escape_.empty()) {
    if (b == 0x1b && utf8Need_ == 0) {
      escape_.assign(1, '\x1b');
      return;
    }
    plainByte(b, keys);
    return;
  }
  escape_ += char(b);
  bool prefix = false;
  for (const auto& [bytes, code] : sequences_) {
    if (bytes == escape_) {
      keys.push_back(code);
      escape_.clear();
      return;
    }
    if (isPrefix(escape_, bytes)) prefix = true;
  }
  if (prefix || unfinishedCsi(escape_)) return;
  bool csi = escape_.size() >= 3 && escape_[1] == '[';
  bool ss3 = escape_.size() == 3 && escape_[1] == 'O';
  if (csi || ss3) {
    // A complete sequence for a key the installer has no use for (a modified arrow, a
    // mouse report): swallow it rather than let its bytes pose as typed characters.
    escape_.clear();
    return;
  }
  // ESC followed by something that starts no sequence: the Esc key, then that byte.
  std::string rest = escape_.substr(1);
  escape_.clear();
  keys.push_back(key::Esc);
  feed(rest, keys);
}

void KeyDecoder::plainByte(uint8_t b, std::vector<KEYCODE>& keys) {
  if (utf8_ && b >= 0x80) {
    if ((b & 0xC0) == 0x80) {
      if (utf8Need_ == 0) return;  // stray continuation byte
      utf8Char_ = (utf8Char_ << 6) | (b & 0x3F);
      if (--utf8Need_ == 0) character(utf8Char_, keys);
      return;
    }
    utf8Need_ = 0;
    if ((b & 0xE0) == 0xC0) {
      utf8Char_ = b & 0x1F;
      utf8Need_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      utf8Char_ = b & 0x0F;
      utf8Need_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      utf8Char_ = b & 0x07;
      utf8Need_ = 3;
    }
    return;
  }
  utf8Need_ = 0;
  if (b >= 0x80) {
    character(char32_t(b), keys);  // Latin-1
    return;
  }
  switch (b) {
    case 0x7F:
    case 0x08: keys.push_back(key::Backspace); return;
    case '\r':
    case '\n': keys.push_back(key::Enter); return;
    case 0: return;
    default: keys.push_back(KEYCODE(b));
  }
}

void KeyDecoder::character(char32_t ch, std::vector<KEYCODE>& keys) {
  int code = unicodeToCp437(ch);
  if (code > 0) keys.push_back(KEYCODE(code));
}

void KeyDecoder::expire(std::vector<KEYCODE>& keys) {
  if (escape_ == "\x1b") keys.push_back(key::Esc);
  escape_.clear();
  utf8Need_ = 0;
}

std::vector<KEYCODE> decodeKeys(std::string_view bytes, bool utf8) {
  KeyDecoder decoder;
  decoder.setUtf8(utf8);
  std::vector<KEYCODE> keys;
  decoder.feed(bytes, keys);
  decoder.expire(keys);
  return keys;
}

}  // namespace tov
