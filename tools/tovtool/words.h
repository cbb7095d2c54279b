// Small word helpers the commands share: ASCII only, so that no locale changes what a
// setting name, a charset or a choice word matches.
#pragma once
#include <string>
#include <string_view>

namespace tov::tool {

// Without the spaces at either end.
std::string trim(std::string_view text);
// A to Z as a to z; every other byte as it is.
std::string lower(std::string_view text);

}  // namespace tov::tool
