// Type-ahead on a driver list, as list tools have it: letters typed quickly one after the
// other make a prefix, and the cursor jumps to the next entry whose name starts with it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "drivers/catalog.h"

namespace tov {

class TypeAhead {
 public:
  // Keys further apart than this start a new prefix.
  static constexpr int64_t PAUSEMILLIS = 1000;

  // Whether `k` is a key that type-ahead takes: a printable character (a blank only inside
  // a prefix, so that names with blanks can be typed on).
  bool takes(uint16_t k) const;
  // The entry to move to after `typed` at `atMillis` with the cursor on `cursor`, or
  // `cursor` itself when no name starts with the prefix. The search wraps round the list.
  int jump(std::span<const CATALOGENTRY> list, int cursor, char typed, int64_t atMillis);

 private:
  std::string prefix_;
  int64_t lastMillis_ = 0;
};

}  // namespace tov
