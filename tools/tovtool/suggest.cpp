/*
 * Finds the known words nearest to a mistyped one and turns them into a hint. nearest() scores
 * each candidate with distance() and keeps those within a length-based limit at the lowest score
 * seen. suggestion() phrases that list, and didYouMean() chains the two.
 */
#include "suggest.h"

#include <algorithm>
#include <cctype>

namespace tov::tool {
namespace {

char folded(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of
// neighbours, each costing 1.
std::size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // This is the swap case: "teh" against "the" costs 1 here, where changing letters alone
      // would cost 2.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> nearest(std::string_view word,
                                 const std::vector<std::string>& candidates) {
  // Close enough: about one edit in three letters, at least one, at most three.
  std::size_t limit = std::clamp<std::size_t>(word.size() / 3, 1, 3);
  // best starts past the limit so that the first candidate within it is taken. A closer candidate
  // later clears those found before it, and an equal one joins them, but only once. The limit
  // grows with the word: 2 letters allow 1 edit, 6 allow 2, and 12 or more allow 3.
  std::size_t best = limit + 1;
  std::vector<std::string> found;
  for (const std::string& c : candidates) {
    std::size_t d = distance(word, c);
    if (d > best || d > limit) continue;
    if (d < best) found.clear();
    best = d;
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
  }
  return found;
}

std::string suggestion(const std::vector<std::string>& found) {
  // At most three words make a hint: {"a","b","c"} gives "; did you mean a, b or c?", and two give
  // "a or b".
  if (found.empty() || found.size() > 3) return "";
  std::string s = "; did you mean ";
  for (std::size_t i = 0; i < found.size(); ++i)
    s += (i == 0 ? "" : i + 1 == found.size() ? " or " : ", ") + found[i];
  return s + "?";
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  return suggestion(nearest(word, candidates));
}

}  // namespace tov::tool
