// The one-line editor: a field of underscores at the cursor, edited in place with
// overwrite and insert modes until Enter.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace tov {

// Edits a field of `maxLength` places starting at the cursor, drawn in the current
// attribute. `preset` (up to its first NUL) is taken as keys typed before the keyboard
// is read, so the field opens showing the old value with the cursor behind it. On Enter
// `result` holds the text, NUL-terminated, and the length is returned; -1 when the work
// buffer cannot be had (`result` is then empty and nothing is drawn). The field never
// holds more than result.size() - 1 characters, whatever `maxLength` says.
int16_t GETST(int16_t maxLength, std::string_view preset, std::span<char> result);

}  // namespace tov
