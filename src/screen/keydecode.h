// Turns the bytes a terminal sends into KEYCODEs. Kept free of any terminal and of any
// clock so that it can be tested from byte strings: the caller says when a wait has passed.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keys.h"

namespace tov {

class KeyDecoder {
 public:
  // The longest unfinished sequence kept; a longer one is dropped with the rest of it.
  static constexpr std::size_t MAXSEQUENCE = 32;

  // What the decoder waits for before it can decide.
  enum class Wait {
    None,         // nothing
    EscapeDelay,  // a lone Esc or half a character: decided after the short escape delay
    Grace,        // half a key's sequence, or the rest of one after a lone Esc was taken
  };

  // Starts with the sequences that common terminals send (xterm and its kin, VT100 and
  // VT220, rxvt, st, PuTTY, the Linux console, ANSI), and Esc followed by a digit.
  KeyDecoder();
  // Adds one more sequence, typically from the terminal's own description.
  void addSequence(std::string sequence, KEYCODE code);
  // Multi-byte characters are UTF-8 (true) or single bytes of Latin-1 (false).
  void setUtf8(bool utf8) { utf8_ = utf8; }
  // Whether the bytes to come are text being typed (see TextEntry): there Esc and a digit
  // (or Alt and a digit in xterm's 8-bit form) stay the characters instead of the digit's
  // function key, and pasted text is typed; elsewhere a paste is dropped.
  void setTyping(bool typing) { typing_ = typing; }
  // Whether Alt and a digit may come in xterm's 8-bit form (the digit with its top bit set):
  // only where the terminal is xterm, since elsewhere the same characters (°, ±, ², ³) are
  // typed as themselves, with a key of their own on many keyboards.
  void setEightBitMeta(bool on) { eightBitMeta_ = on; }
  // The terminal was asked for its cursor style (DECRQSS, then device attributes): its
  // answer is read rather than taken for keys, until the attributes' answer comes.
  void expectCursorStyleReport() { expectingReport_ = true; }
  // DECSCUSR's number for the cursor style the terminal reported, -1 while none came.
  int reportedCursorStyle() const { return reportedStyle_; }

  // Mouse reports, in the SGR form (ESC [ < b ; x ; y M or m) or the older X10 one
  // (ESC [ M and three bytes), come out as key::Mouse, each with its event kept here in
  // order: a press or release of the left, middle or right button, or a notch of the
  // wheel; modifiers are ignored, motion and other buttons dropped. Column and row are the
  // terminal's, counted from 1. False when no event is waiting.
  bool takeMouse(MouseEvent& event);

  // Decodes the bytes of one read; an unfinished sequence or character waits for more.
  void feed(std::string_view bytes, std::vector<KEYCODE>& keys);
  Wait waiting() const;
  bool pending() const { return waiting() != Wait::None; }
  // The wait that waiting() named passed without a byte: a lone Esc is the Esc key, an
  // unfinished sequence is dropped, the grace after a lone Esc ends.
  void expire(std::vector<KEYCODE>& keys);
  // True once the rest of a key's sequence came after its Esc had already been taken as
  // the Esc key: the link splits sequences, and a longer escape delay would serve better.
  bool sawSplitKey() const { return splitSeen_; }
  // Bytes held for an unfinished sequence: never more than MAXSEQUENCE.
  std::size_t heldBytes() const { return escape_.size(); }

 private:
  enum class Match { Key, Partial, Foreign, None };
  Match match(const std::string& s, KEYCODE& code) const;
  bool completesSplitKey(std::string_view bytes) const;
  void feedByte(uint8_t b, std::vector<KEYCODE>& keys);
  void plainByte(uint8_t b, std::vector<KEYCODE>& keys);
  void character(char32_t ch, std::vector<KEYCODE>& keys);
  bool controlString(uint8_t b);
  void pasteByte(uint8_t b, std::vector<KEYCODE>& keys);
  bool mouseReport(std::vector<KEYCODE>& keys);
  void mouseEvent(int code, int column, int row, bool released, std::vector<KEYCODE>& keys);

  std::vector<std::pair<std::string, KEYCODE>> sequences_;
  std::string escape_;
  char32_t utf8Char_ = 0;
  int utf8Need_ = 0;
  bool utf8_ = true;
  bool typing_ = false;
  bool afterLoneEsc_ = false;
  bool discarding_ = false;
  bool splitSeen_ = false;
  bool eightBitMeta_ = false;
  bool pasting_ = false;  // between bracketed paste's start and end
  bool expectingReport_ = false;
  int reportedStyle_ = -1;
  std::deque<MouseEvent> mice_;
};

// Feeds `bytes` as one read and then lets every wait pass: every key the bytes stand for.
std::vector<KEYCODE> decodeKeys(std::string_view bytes, bool utf8 = true);

}  // namespace tov
