#include "drivers/typeahead.h"

#include <algorithm>

#include "drivers/names.h"

namespace tov {

bool TypeAhead::takes(uint16_t k) const {
  if (k == ' ') return !prefix_.empty();
  return k > ' ' && k <= 0xFF && k != 0x7F;
}

int TypeAhead::jump(std::span<const CATALOGENTRY> list, int cursor, char typed, int64_t atMillis) {
  if (prefix_.empty() || atMillis - lastMillis_ > PAUSEMILLIS) prefix_.clear();
  lastMillis_ = atMillis;
  prefix_ += typed;
  // The same letter again and again steps through the names that start with it; a longer
  // prefix may still fit the entry the cursor is on.
  bool oneLetter =
      std::all_of(prefix_.begin(), prefix_.end(), [&](char c) { return c == prefix_.front(); });
  std::string_view wanted = oneLetter ? std::string_view(prefix_).substr(0, 1) : prefix_;
  int first = oneLetter ? cursor + 1 : cursor;
  int count = int(list.size());
  for (int step = 0; step < count; ++step) {
    int entry = (first + step) % count;
    if (nameStartsWith(list[std::size_t(entry)].name, wanted)) return entry;
  }
  return cursor;
}

}  // namespace tov
