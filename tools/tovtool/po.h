// Gettext catalogs: reading the entries of a .po file, writing strings in its quoting.
#pragma once
#include <string>
#include <vector>

namespace tov::tool {

struct PoEntry {
  std::string context;  // msgctxt
  std::string id;       // msgid
  std::string text;     // msgstr
  bool fuzzy = false;
  int line = 0;  // where the entry's msgstr begins
};

// Parses `source`; on a syntax error returns false with the line and a message.
bool parsePo(const std::string& source, std::vector<PoEntry>& entries, int& errorLine,
             std::string& error);

// A C string literal as .po files write them, quotes included.
std::string poQuote(const std::string& text);

}  // namespace tov::tool
