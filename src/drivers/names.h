// Driver names as they stand in a driver resource: a text in a fixed field, normally ended
// by a zero byte inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tov {

// The text of a name field up to its zero byte, or the whole field when it has none.
std::string nameInField(std::span<const uint8_t> field);

// Names compare without regard to the case of the letters A to Z.
bool sameName(std::string_view a, std::string_view b);
// Whether `name` begins with `prefix`, letters compared the same way.
bool nameStartsWith(std::string_view name, std::string_view prefix);

}  // namespace tov
