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

// "; did you mean X?" (or "X, Y or Z?") for the words nearest() found, or empty when it
// found none or too many to be of help.
std::string suggestion(const std::vector<std::string>& found);

// The suggestion for `word` among `candidates`: suggestion(nearest(word, candidates)).
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace tov::tool
