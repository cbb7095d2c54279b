// "Did you mean": the known word nearest to a mistyped one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tov::tool {

// The candidates closest to `word` (by edits: a letter added, dropped, changed or two
// swapped; case does not count), when they are close enough to be what was meant. Ties
// are all given, in the candidates' order.
std::vector<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean X?" (or "X or Y?"), or empty when nothing is close.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace tov::tool
