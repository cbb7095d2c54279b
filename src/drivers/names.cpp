/*
 * Reads driver names out of fixed fields and compares them ignoring ASCII letter case.
 */
#include "drivers/names.h"

#include <algorithm>

namespace tov {
namespace {

// Only a to z change; bytes above 127 are compared as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

std::string nameInField(std::span<const uint8_t> field) {
  auto end = std::find(field.begin(), field.end(), uint8_t(0));
  return std::string(field.begin(), end);
}

bool sameName(std::string_view a, std::string_view b) {
  // Equal length plus a matching prefix means the whole names match.
  return a.size() == b.size() && nameStartsWith(a, b);
}

bool nameStartsWith(std::string_view name, std::string_view prefix) {
  return prefix.size() <= name.size() &&
         std::equal(prefix.begin(), prefix.end(), name.begin(),
                    [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace tov
