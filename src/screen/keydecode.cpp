#include "screen/keydecode.h"

#include <string>

#include "core/cp437.h"

namespace tov {
namespace {

struct Sequence {
  const char* bytes;
  KEYCODE code;
};

// What common terminals send without any mode set (the installer sets no keypad mode), and
// the application-mode forms that their descriptions name.
// clang-format off
constexpr Sequence COMMON[] = {
    // F1 to F4: xterm and VT100 (SS3), VT220 and rxvt, the Linux console.
    {"\x1bOP", key::F1}, {"\x1bOQ", key::F2}, {"\x1bOR", key::F3}, {"\x1bOS", key::F4},
    {"\x1b[11~", key::F1}, {"\x1b[12~", key::F2}, {"\x1b[13~", key::F3}, {"\x1b[14~", key::F4},
    {"\x1b[[A", key::F1}, {"\x1b[[B", key::F2}, {"\x1b[[C", key::F3}, {"\x1b[[D", key::F4},
    // F5 to F10: VT220 and its heirs, the Linux console's F5, VT100's keypad row.
    {"\x1b[15~", key::F5}, {"\x1b[17~", key::F6}, {"\x1b[18~", key::F7}, {"\x1b[19~", key::F8},
    {"\x1b[20~", key::F9}, {"\x1b[21~", key::F10}, {"\x1b[[E", key::F5},
    {"\x1bOt", key::F5}, {"\x1bOu", key::F6}, {"\x1bOv", key::F7}, {"\x1bOl", key::F8},
    {"\x1bOw", key::F9}, {"\x1bOx", key::F10},
    // Cursor keys in normal and application mode.
    {"\x1b[A", key::Up}, {"\x1b[B", key::Down}, {"\x1b[C", key::Right}, {"\x1b[D", key::Left},
    {"\x1bOA", key::Up}, {"\x1bOB", key::Down}, {"\x1bOC", key::Right}, {"\x1bOD", key::Left},
    // Home and End: xterm, VT220 (screen, tmux, PuTTY, the Linux console), rxvt.
    {"\x1b[H", key::Home}, {"\x1b[F", key::End}, {"\x1bOH", key::Home}, {"\x1bOF", key::End},
    {"\x1b[1~", key::Home}, {"\x1b[4~", key::End}, {"\x1b[7~", key::Home}, {"\x1b[8~", key::End},
    // Insert and Delete: VT220, then st (insert mode on, delete character), then ANSI.
    {"\x1b[2~", key::Insert}, {"\x1b[3~", key::Delete}, {"\x1b[4h", key::Insert},
    {"\x1b[P", key::Delete}, {"\x1b[L", key::Insert},
    {"\x1b[5~", key::PageUp}, {"\x1b[6~", key::PageDown}, {"\x1bOM", key::Enter},
};
// clang-format on

// Bracketed paste's marks around pasted text.
constexpr std::string_view PASTESTART = "\x1b[200~";
constexpr std::string_view PASTEEND = "\x1b[201~";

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

// The terminal's own description comes first: where it names a sequence differently from
// the common ones, the terminal knows best.
void KeyDecoder::addSequence(std::string sequence, KEYCODE code) {
  if (sequence.empty()) return;
  sequences_.insert(sequences_.begin(), {std::move(sequence), code});
}

KeyDecoder::Match KeyDecoder::match(const std::string& s, KEYCODE& code) const {
  bool prefix = false;
  for (const auto& [bytes, c] : sequences_) {
    if (bytes == s) {
      code = c;
      return Match::Key;
    }
    if (isPrefix(s, bytes)) prefix = true;
  }
  // Esc and a digit (also what Alt and a digit sends): the digit's function key, except in
  // text being typed, where they are the Esc key and the digit.
  if (!typing_ && s.size() == 2 && s[0] == '\x1b') {
    code = functionKeyForDigit(KEYCODE(uint8_t(s[1])));
    if (code != 0) return Match::Key;
  }
  if (prefix || unfinishedCsi(s)) return Match::Partial;
  bool csi = s.size() >= 3 && s[1] == '[';
  bool ss3 = s.size() == 3 && s[1] == 'O';
  return csi || ss3 ? Match::Foreign : Match::None;
}

// After a lone Esc was taken as the Esc key, a read that carries the rest of a cursor or
// function key's sequence, whole, is that key split by a slow link: a person typing
// brings one character a read. Esc and a digit is left out: people type that.
bool KeyDecoder::completesSplitKey(std::string_view bytes) const {
  if (bytes.empty() || (bytes[0] != '[' && bytes[0] != 'O')) return false;
  std::string trial(1, '\x1b');
  for (char c : bytes) {
    if (uint8_t(c) < 0x20) return false;
    trial += c;
    KEYCODE code = 0;
    switch (match(trial, code)) {
      case Match::Key:
      case Match::Foreign: return true;
      case Match::Partial: continue;
      case Match::None: return false;
    }
  }
  return false;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<KEYCODE>& keys) {
  if (afterLoneEsc_ && !bytes.empty()) {
    afterLoneEsc_ = false;
    if (escape_.empty() && completesSplitKey(bytes)) {
      splitSeen_ = true;
      escape_.assign(1, '\x1b');
    }
  }
  for (char c : bytes) feedByte(uint8_t(c), keys);
}

// A DCS answer (ESC P ... ESC \\) while one is expected: kept whole, never taken for keys.
// True while the byte belongs to it.
bool KeyDecoder::controlString(uint8_t b) {
  if (!expectingReport_) return false;
  if (escape_ == "\x1b" && b == 'P') {
    escape_ += 'P';
    return true;
  }
  if (escape_.size() < 2 || escape_[1] != 'P') return false;
  escape_ += char(b);
  if (escape_.size() >= 4 && escape_.compare(escape_.size() - 2, 2, "\x1b\\") == 0) {
    // ESC P 1 $ r <style> SP q ESC \ is the cursor style; ESC P 0 $ r means no answer.
    std::string_view body(escape_);
    body = body.substr(2, body.size() - 4);
    if (body.size() >= 6 && body.substr(0, 3) == "1$r" && body.substr(body.size() - 2) == " q") {
      std::string_view number = body.substr(3, body.size() - 5);
      if (!number.empty() && number.size() <= 2 &&
          number.find_first_not_of("0123456789") == std::string_view::npos)
        reportedStyle_ = std::stoi(std::string(number));
    }
    escape_.clear();
  } else if (escape_.size() >= MAXSEQUENCE) {
    escape_.clear();
  }
  return true;
}

// Pasted text is typed into the line editor as its characters, line ends and other controls
// left out; anywhere else it is dropped, so that no pasted letter acts as a key.
void KeyDecoder::pasteByte(uint8_t b, std::vector<KEYCODE>& keys) {
  if (!escape_.empty() || b == 0x1b) {
    escape_ += char(b);
    if (escape_ == PASTEEND) {
      pasting_ = false;
      escape_.clear();
    } else if (PASTEEND.substr(0, escape_.size()) != escape_) {
      escape_.clear();  // an Esc inside pasted text, and what follows it, go nowhere
    }
    return;
  }
  if (!typing_ || b < 0x20 || b == 0x7f) return;
  std::vector<KEYCODE> typed;
  plainByte(b, typed);
  keys.insert(keys.end(), typed.begin(), typed.end());
}

void KeyDecoder::feedByte(uint8_t b, std::vector<KEYCODE>& keys) {
  if (pasting_) {
    pasteByte(b, keys);
    return;
  }
  if (controlString(b)) return;
  if (discarding_) {
    // The rest of an overlong sequence, up to and with its final byte.
    if (b >= 0x20 && b <= 0x3F) return;
    discarding_ = false;
    if (b >= 0x40 && b <= 0x7E) return;
  }
  if (escape_.empty()) {
    if (b == 0x1b && utf8Need_ == 0) {
      escape_.assign(1, '\x1b');
      return;
    }
    plainByte(b, keys);
    return;
  }
  if (b < 0x20 && escape_.size() > 1) {
    // No key's sequence holds a control byte: the unfinished one is dropped.
    escape_.clear();
    feedByte(b, keys);
    return;
  }
  escape_ += char(b);
  if (mouseReport(keys)) return;
  if (escape_ == PASTESTART) {
    pasting_ = true;
    escape_.clear();
    return;
  }
  // The answer to the device attributes question: nothing more will answer the others.
  if (expectingReport_ && escape_.size() > 3 && escape_[2] == '?' && b == 'c') {
    expectingReport_ = false;
    escape_.clear();
    return;
  }
  KEYCODE code = 0;
  switch (match(escape_, code)) {
    case Match::Key:
      keys.push_back(code);
      escape_.clear();
      return;
    case Match::Partial:
      if (escape_.size() >= MAXSEQUENCE) {
        discarding_ = escape_[1] == '[';
        escape_.clear();
      }
      return;
    case Match::Foreign:
      // A complete sequence for a key the installer has no use for (a modified arrow, a
      // mouse report): swallowed rather than let its bytes pose as typed characters.
      escape_.clear();
      return;
    case Match::None: break;
  }
  // ESC followed by something that starts no sequence: the Esc key, then that byte.
  std::string rest = escape_.substr(1);
  escape_.clear();
  keys.push_back(key::Esc);
  for (char c : rest) feedByte(uint8_t(c), keys);
}
bool KeyDecoder::takeMouse(MouseEvent& event) {
  if (mice_.empty()) return false;
  event = mice_.front();
  mice_.pop_front();
  return true;
}

// The report's button code: its low two bits the button, 4, 8 and 16 the modifiers, 32
// motion, 64 the wheel (button 0 up, 1 down, 2 and 3 sideways), 128 the buttons past 7.
void KeyDecoder::mouseEvent(int code, int column, int row, bool released,
                            std::vector<KEYCODE>& keys) {
  if ((code & (32 | 128)) != 0 || column < 1 || row < 1) return;
  MouseEvent e;
  e.column = column;
  e.row = row;
  if ((code & 64) != 0) {
    if ((code & 3) > 1 || released) return;
    e.action = (code & 3) == 0 ? MouseEvent::Action::WheelUp : MouseEvent::Action::WheelDown;
  } else {
    e.button = code & 3;
    // X10 reports every release as button 3, which button went up unsaid.
    e.action = released || e.button == 3 ? MouseEvent::Action::Release : MouseEvent::Action::Press;
    if (e.button == 3) e.button = 0;
  }
  keys.push_back(key::Mouse);
  mice_.push_back(e);
}

// Whether the sequence so far is a mouse report, whole or begun; a whole one is decoded.
bool KeyDecoder::mouseReport(std::vector<KEYCODE>& keys) {
  if (escape_.size() >= 3 && escape_.compare(0, 3, "\x1b[M") == 0) {
    KEYCODE code = 0;
    if (escape_.size() == 3 && match(escape_, code) == Match::Key) return false;
    if (escape_.size() < 6) return true;
    auto at = [&](std::size_t i) { return int(uint8_t(escape_[i])) - 32; };
    mouseEvent(at(3), at(4), at(5), false, keys);
    escape_.clear();
    return true;
  }
  char last = escape_.back();
  if (escape_.size() < 4 || escape_.compare(0, 3, "\x1b[<") != 0 || (last != 'M' && last != 'm'))
    return false;
  int numbers[3] = {0, 0, 0};
  int n = 0;
  bool valid = true;
  for (std::size_t i = 3; i + 1 < escape_.size() && valid; ++i) {
    char c = escape_[i];
    if (c == ';') {
      valid = ++n < 3;
    } else if (c >= '0' && c <= '9' && numbers[n] < 100000) {
      numbers[n] = numbers[n] * 10 + (c - '0');
    } else {
      valid = false;
    }
  }
  if (valid && n == 2) mouseEvent(numbers[0], numbers[1], numbers[2], last == 'm', keys);
  escape_.clear();
  return true;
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
  // Alt and a digit in xterm's default 8-bit form: the digit with its top bit set, which
  // UTF-8 carries as U+00B0 to U+00B9. Outside text being typed, the digit's function key.
  if (eightBitMeta_ && !typing_ && !pasting_ && ch >= 0xB0 && ch <= 0xB9) {
    keys.push_back(functionKeyForDigit(KEYCODE(ch - 0x80)));
    return;
  }
  int code = unicodeToCp437(ch);
  if (code > 0) keys.push_back(KEYCODE(code));
}

KeyDecoder::Wait KeyDecoder::waiting() const {
  if (escape_ == "\x1b" || utf8Need_ > 0) return Wait::EscapeDelay;
  if (!escape_.empty() || afterLoneEsc_ || discarding_ || pasting_) return Wait::Grace;
  return Wait::None;
}

void KeyDecoder::expire(std::vector<KEYCODE>& keys) {
  afterLoneEsc_ = escape_ == "\x1b";
  if (afterLoneEsc_) keys.push_back(key::Esc);
  escape_.clear();
  discarding_ = false;
  // A paste whose end mark never came ends once the terminal falls silent, so that keys
  // typed afterwards are keys again.
  pasting_ = false;
  utf8Need_ = 0;
}

std::vector<KEYCODE> decodeKeys(std::string_view bytes, bool utf8) {
  KeyDecoder decoder;
  decoder.setUtf8(utf8);
  std::vector<KEYCODE> keys;
  decoder.feed(bytes, keys);
  while (decoder.waiting() != KeyDecoder::Wait::None) decoder.expire(keys);
  return keys;
}

}  // namespace tov
