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

// Help text fits a terminal of this many columns.
constexpr std::size_t HELPWIDTH = 80;

// `text` broken at spaces into lines of at most `width` columns, each ending with a line
// end: the first line begins with `lead`, the others with `indent` spaces. A word longer
// than a line stands alone on its line.
std::string wrapped(std::string_view lead, std::string_view text, std::size_t indent,
                    std::size_t width = HELPWIDTH);

}  // namespace tov::tool
