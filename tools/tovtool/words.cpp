/*
 * Builds new strings from views: trim and lower return changed copies, and wrapped lays out help
 * text word by word, measuring each line from where it starts in the output.
 */
#include "words.h"

namespace tov::tool {

std::string trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // Empty or all-space text gives an empty string, so the last non-space found below always
  // exists.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string wrapped(std::string_view lead, std::string_view text, std::size_t indent,
                    std::size_t width) {
  std::string out(lead);
  std::size_t lineStart = 0;
  bool lineHasWord = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Runs of spaces produce empty words, which are skipped rather than widening the gap.
    if (word.empty()) continue;
    // Line length includes the lead or indent, and a break only follows a placed word, so an
    // overlong word stands alone. With width 10, line "ab cd" (5) plus word "efgh" gives 5+1+4=10,
    // which still fits.
    if (lineHasWord && out.size() - lineStart + 1 + word.size() > width) {
      out.append("\n");
      // Set before the indent, so the indent counts toward the width.
      lineStart = out.size();
      out.append(indent, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) out += ' ';
    out.append(word);
    lineHasWord = true;
  }
  // Empty text yields only the lead and a line end.
  return out + "\n";
}

}  // namespace tov::tool
