// Key presses as 16-bit KEYCODEs: an ordinary key is its code page 437 character code
// (high byte 0); an extended key is its PC scan code times 256.
#pragma once
#include <cstdint>

namespace tov {

using KEYCODE = uint16_t;

namespace key {
constexpr KEYCODE Backspace = 0x0008;
constexpr KEYCODE Tab = 0x0009;
constexpr KEYCODE Enter = 0x000D;
constexpr KEYCODE Esc = 0x001B;
constexpr KEYCODE F1 = 0x3B00;
constexpr KEYCODE F2 = 0x3C00;
constexpr KEYCODE F3 = 0x3D00;
constexpr KEYCODE F4 = 0x3E00;
constexpr KEYCODE F5 = 0x3F00;
constexpr KEYCODE F6 = 0x4000;
constexpr KEYCODE F7 = 0x4100;
constexpr KEYCODE F8 = 0x4200;
constexpr KEYCODE F9 = 0x4300;
constexpr KEYCODE F10 = 0x4400;
constexpr KEYCODE Home = 0x4700;
constexpr KEYCODE Up = 0x4800;
constexpr KEYCODE PageUp = 0x4900;
constexpr KEYCODE Left = 0x4B00;
constexpr KEYCODE Right = 0x4D00;
constexpr KEYCODE End = 0x4F00;
constexpr KEYCODE Down = 0x5000;
constexpr KEYCODE PageDown = 0x5100;
constexpr KEYCODE Insert = 0x5200;
constexpr KEYCODE Delete = 0x5300;
// A mouse event (see mouseEvent()): a code of its own, since no PC key has scan code 0xFF,
// so every key keeps its code and a page that knows nothing of the mouse ignores it.
constexpr KEYCODE Mouse = 0xFF00;
}  // namespace key

// What a key::Mouse stands for. Pages see presses of the left button and the wheel; the
// rest (releases, other buttons) never leaves GETKEY.
struct MouseEvent {
  enum class Action { Press, Release, WheelUp, WheelDown };
  Action action = Action::Press;
  int button = 0;           // 0 left, 1 middle, 2 right, for presses and releases
  int column = 0, row = 0;  // the screen's cell, 1-based
  bool operator==(const MouseEvent&) const = default;
};

// The function key that Esc followed by `digit` stands for: 1 to 9 for F1 to F9, 0 for F10
// (the convention of text-mode file managers, for terminals that keep F-keys for
// themselves). 0 for any other key.
constexpr KEYCODE functionKeyForDigit(KEYCODE digit) {
  if (digit == '0') return key::F10;
  if (digit >= '1' && digit <= '9') return KEYCODE(key::F1 + (digit - '1') * 0x100);
  return 0;
}

// Waits for one key press and returns it; nothing is echoed. A digit pressed right after
// Esc comes back as its function key (see functionKeyForDigit), except while text is typed.
KEYCODE GETKEY();

// The event of the last key::Mouse that GETKEY returned. A back end that returns key::Mouse
// first hands its event over with setMouseEvent.
const MouseEvent& mouseEvent();
void setMouseEvent(const MouseEvent& event);

// When the key GETKEY returned last arrived, on the back end's steady clock.
int64_t keyTimeMillis();

// While one of these lives, keys are text being typed (the line editor): Esc and a digit
// after it stay Esc and that digit. Function keys mean nothing there anyway.
class TextEntry {
 public:
  TextEntry();
  ~TextEntry();
  TextEntry(const TextEntry&) = delete;
  TextEntry& operator=(const TextEntry&) = delete;
};

// True while a TextEntry lives.
bool typingText();

// The keyboard as at the start of a run: no Esc waiting for its digit, no mouse event.
void resetKeyboard();

}  // namespace tov
