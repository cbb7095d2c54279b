// A backend without a terminal: keys come from a script, every screen shown is kept as a
// frame, and standard output is captured. Used by the tests and by the tools that render
// screens. Running out of keys throws instead of waiting forever.
#pragma once
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"

namespace tov {

struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

// What the user saw when a key was asked for.
struct Frame {
  CellMemory cells{};
  CursorState cursor{};
  // One row (1-based) as its 80 code page 437 characters.
  std::string row(int row) const;
  // Characters of a row from `column` (1-based), `length` of them.
  std::string text(int column, int row, int length) const;
  uint8_t attr(int column, int row) const;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() = default;
  HeadlessBackend(std::initializer_list<KEYCODE> script) : keys(script) {}

  void push(KEYCODE k) { keys.push_back(k); }
  void push(std::initializer_list<KEYCODE> script) { keys.insert(keys.end(), script); }
  // Queues the characters of `text` as typed keys.
  void type(std::string_view text);
  // Queues a mouse event: a left click on a screen cell (1-based), a release, a notch of
  // the wheel (up: towards the top of a list).
  void click(int column, int row, int button = 0);
  void release(int column, int row, int button = 0);
  void wheel(bool up, int column = 40, int row = 12);
  // The user waits `millis` before the next key queued; keys come at once otherwise.
  void pause(int64_t millis) { pauses.emplace_back(read + keys.size(), millis); }

  KEYCODE readKey() override;
  void bell() override;
  void writeOut(std::string_view text) override { out += text; }
  bool hasColour() const override { return colour; }
  int64_t clockMillis() const override { return clock; }

  const Frame& lastFrame() const;

  std::deque<KEYCODE> keys;
  std::deque<MouseEvent> mice;  // one for each key::Mouse in keys, in order
  std::vector<Frame> frames;
  std::string out;
  int bells = 0;
  bool colour = true;
  std::size_t read = 0;  // keys read so far
  int64_t clock = 0;
  std::vector<std::pair<std::size_t, int64_t>> pauses;  // before which key, how long
};

// The current cell memory and cursor as a frame.
Frame snapshot();

}  // namespace tov
