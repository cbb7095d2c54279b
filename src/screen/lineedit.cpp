#include "screen/lineedit.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/heap.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace tov {
namespace {

constexpr char EMPTYPLACE = '_';
constexpr uint8_t STEPLEFT = 8;

// The text lives in the caller's buffer, always NUL-terminated; the screen shows it at
// field columns 0..max-1 with an underscore in every empty place. Only what changed is
// written, and the screen cursor always stands at column `pos` of the field.
class LineEditor {
 public:
  LineEditor(std::span<char> text, char* work, int max) : text_(text), work_(work), max_(max) {}

  void start() {
    SMALL_CURSOR();
    for (int i = 0; i < max_; ++i) writeChar(EMPTYPLACE);
    stepLeft(max_);
  }

  // Returns false on Enter.
  bool act(KEYCODE k) {
    switch (k) {
      case key::Enter: return false;
      case key::Esc: clear(); break;
      case key::Backspace: backspace(); break;
      case key::Delete:
        if (pos_ < length_) removeAt(pos_);
        break;
      case key::Left:
        if (pos_ > 0) stepLeft(1), --pos_;
        break;
      case key::Right:
        if (pos_ < length_) moveRightTo(pos_ + 1);
        break;
      case key::Home: stepLeft(pos_), pos_ = 0; break;
      case key::End: moveRightTo(length_); break;
      case key::Insert: toggleMode(); break;
      default:
        if (k >= 32 && k <= 255) typed(char(k));
        break;
    }
    return true;
  }

  int length() const { return length_; }

 private:
  void stepLeft(int columns) {
    for (int i = 0; i < columns; ++i) writeChar(STEPLEFT);
  }
  // Rewrites the text from the cursor up to `to`, which leaves the cursor there.
  void moveRightTo(int to) {
    writeText(std::string_view(text_.data() + pos_, std::size_t(to - pos_)));
    pos_ = to;
  }
  // Writes the text from the cursor to its end and `blanks` underscores behind it, then
  // steps back to `newPos`.
  void redrawTail(int blanks, int newPos) {
    moveRightTo(length_);
    for (int i = 0; i < blanks; ++i) writeChar(EMPTYPLACE);
    stepLeft(length_ + blanks - newPos);
    pos_ = newPos;
  }

  void clear() {
    moveRightTo(length_);
    for (; length_ > 0; --length_) {
      stepLeft(1);
      writeChar(EMPTYPLACE);
      stepLeft(1);
    }
    pos_ = 0;
    text_[0] = '\0';
  }

  void backspace() {
    if (pos_ == 0) return;
    if (pos_ == length_) {
      stepLeft(1);
      writeChar(EMPTYPLACE);
      stepLeft(1);
      text_[--length_] = '\0';
      --pos_;
      return;
    }
    stepLeft(1);
    removeAt(--pos_);
  }

  // Builds the shortened text in the work buffer, then shows the part that moved.
  void removeAt(int at) {
    std::memcpy(work_, text_.data(), std::size_t(at));
    std::memcpy(work_ + at, text_.data() + at + 1,
                std::size_t(length_) - std::size_t(at));  // with NUL
    --length_;
    std::memcpy(text_.data(), work_, std::size_t(length_) + 1);
    redrawTail(1, at);
  }

  void insertAt(int at, char c) {
    std::memcpy(work_, text_.data(), std::size_t(at));
    work_[at] = c;
    std::memcpy(work_ + at + 1, text_.data() + at,
                std::size_t(length_) - std::size_t(at) + 1);  // with NUL
    ++length_;
    std::memcpy(text_.data(), work_, std::size_t(length_) + 1);
    redrawTail(0, at + 1);
  }

  void typed(char c) {
    if (pos_ == length_) {
      if (length_ >= max_) return;
      text_[pos_] = c;
      text_[++length_] = '\0';
      moveRightTo(pos_ + 1);
    } else if (!insert_) {
      text_[pos_] = c;
      moveRightTo(pos_ + 1);
    } else if (length_ < max_) {
      insertAt(pos_, c);
    }
  }

  void toggleMode() {
    insert_ = !insert_;
    if (insert_)
      BIG_CURSOR();
    else
      SMALL_CURSOR();
  }

  std::span<char> text_;
  char* work_;
  int max_;
  int length_ = 0;
  int pos_ = 0;
  bool insert_ = false;
};

}  // namespace

int16_t GETST(int16_t maxLength, std::string_view preset, std::span<char> result) {
  if (result.empty()) return -1;
  result[0] = '\0';
  int max = std::clamp<int>(maxLength, 0, int(result.size()) - 1);
  HeapArray<char> work = heapArray<char>(std::size_t(max) + 1);
  if (work == nullptr) return -1;

  LineEditor editor(result, work.get(), max);
  editor.start();
  preset = preset.substr(0, preset.find('\0'));
  std::size_t presetAt = 0;
  TextEntry typing;
  for (;;) {
    KEYCODE k = presetAt < preset.size() ? KEYCODE(uint8_t(preset[presetAt++])) : GETKEY();
    if (!editor.act(k)) break;
  }
  SMALL_CURSOR();
  return int16_t(editor.length());
}

}  // namespace tov
