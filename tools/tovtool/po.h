// Gettext catalogs: reading the entries of a .po file in its own character set, and
// writing strings in its quoting.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tov::tool {

struct PoEntry {
  std::string context;  // msgctxt
  std::string id;       // msgid
  std::string text;     // msgstr, UTF-8 once the catalog is read
  bool fuzzy = false;
  int line = 0;  // where the entry's msgstr begins
  // Where each line's piece of msgstr begins in `text`, and that line's number.
  std::vector<std::pair<std::size_t, int>> pieces;

  // The line that holds byte `offset` of `text`.
  int lineOf(std::size_t offset) const;
};

// Parses `source` and converts its strings from the charset its header names into UTF-8.
// On an error returns false with the line and a message.
bool parsePo(const std::string& source, std::vector<PoEntry>& entries, int& errorLine,
             std::string& error);

// A C string literal as .po files write them, quotes included.
std::string poQuote(const std::string& text);

}  // namespace tov::tool
