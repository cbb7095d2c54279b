/*
 * Replays a scripted session without a terminal: the click, release, wheel and type helpers queue
 * keys, and mouse helpers also queue one event for each key::Mouse. readKey snapshots the screen
 * into frames, then hands out the next key and its mouse event. Frame reads characters and
 * attributes back from a snapshot.
 */
#include "screen/headless.h"

namespace tov {

std::string Frame::row(int r) const { return text(1, r, SCREENCOLUMNS); }

std::string Frame::text(int column, int r, int length) const {
  std::string s;
  // A length running past the row's end stops at SCREENCOLUMNS.
  for (int c = column; c < column + length && c <= SCREENCOLUMNS; ++c)
    s += char(cells[cellOffset(c, r)]);
  return s;
}

uint8_t Frame::attr(int column, int r) const { return cells[cellOffset(column, r) + 1]; }

Frame snapshot() {
  Frame f;
  f.cells = cellMemory();
  f.cursor = cursor();
  return f;
}

void HeadlessBackend::type(std::string_view text) {
  for (char c : text) keys.push_back(KEYCODE(uint8_t(c)));
}

void HeadlessBackend::click(int column, int row, int button) {
  keys.push_back(key::Mouse);
  mice.push_back({MouseEvent::Action::Press, button, column, row});
}

void HeadlessBackend::release(int column, int row, int button) {
  keys.push_back(key::Mouse);
  mice.push_back({MouseEvent::Action::Release, button, column, row});
}

void HeadlessBackend::wheel(bool up, int column, int row) {
  keys.push_back(key::Mouse);
  mice.push_back(
      {up ? MouseEvent::Action::WheelUp : MouseEvent::Action::WheelDown, 0, column, row});
}

KEYCODE HeadlessBackend::readKey() {
  // The snapshot comes before the empty check, so the screen that waited in vain is still kept.
  frames.push_back(snapshot());
  if (keys.empty()) throw KeyScriptExhausted();
  KEYCODE k = keys.front();
  keys.pop_front();
  // A pause queued after two keys has before = 2, so the clock advances as the third key (read ==
  // 2) is taken.
  for (const auto& [before, millis] : pauses)
    if (before == read) clock += millis;
  ++read;
  if (k == key::Mouse && !mice.empty()) {
    setMouseEvent(mice.front());
    mice.pop_front();
  }
  return k;
}

void HeadlessBackend::bell() {
  ++bells;
  out += '\a';
}

const Frame& HeadlessBackend::lastFrame() const {
  // Until a key is read there are no frames, and this blank frame is returned.
  static const Frame empty{};
  return frames.empty() ? empty : frames.back();
}

}  // namespace tov
