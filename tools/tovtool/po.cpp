#include "po.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace tov::tool {
namespace {

bool unquote(const std::string& s, std::size_t from, std::string& out, std::string& error) {
  std::size_t i = s.find('"', from);
  if (i == std::string::npos) {
    error = "a quoted string is expected";
    return false;
  }
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      if (s.find_first_not_of(" \t\r", i + 1) != std::string::npos) {
        error = "text after the closing quote";
        return false;
      }
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= s.size()) break;
    switch (s[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        int v = 0, digits = 0;
        while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               digits < 2) {
          char h = s[++i];
          v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                                                                    : (std::tolower(h) - 'a' + 10));
          ++digits;
        }
        if (digits == 0) {
          error = "\\x without hexadecimal digits";
          return false;
        }
        out += char(v);
        break;
      }
      default:
        if (s[i] >= '0' && s[i] <= '7') {
          int v = 0, digits = 0;
          --i;
          while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && digits < 3) {
            v = v * 8 + (s[++i] - '0');
            ++digits;
          }
          out += char(v);
        } else {
          error = std::string("unknown escape \\") + s[i];
          return false;
        }
    }
  }
  error = "the string has no closing quote";
  return false;
}

bool startsWith(const std::string& s, const char* word) {
  std::size_t n = std::char_traits<char>::length(word);
  return s.compare(0, n, word) == 0 && (s.size() == n || s[n] == ' ' || s[n] == '\t');
}

}  // namespace

bool parsePo(const std::string& source, std::vector<PoEntry>& entries, int& errorLine,
             std::string& error) {
  std::istringstream in(source);
  std::string line;
  int number = 0;
  PoEntry current;
  std::string* target = nullptr;
  bool any = false, fuzzy = false;
  auto finish = [&]() {
    if (any) entries.push_back(current);
    current = PoEntry{};
    any = false;
    target = nullptr;
  };
  // A "#, fuzzy" comment belongs to the entry that follows it.
  auto begin = [&]() {
    current.fuzzy = fuzzy;
    fuzzy = false;
    any = true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    std::string s = line.substr(start);
    if (s[0] == '#') {
      if (s.rfind("#,", 0) == 0 && s.find("fuzzy") != std::string::npos) fuzzy = true;
      continue;
    }
    errorLine = number;
    if (startsWith(s, "msgctxt")) {
      if (any) finish();
      begin();
      target = &current.context;
      if (!unquote(s, 7, *target, error)) return false;
    } else if (startsWith(s, "msgid")) {
      if (any && target != &current.context) finish();
      if (!any) begin();
      target = &current.id;
      if (!unquote(s, 5, *target, error)) return false;
    } else if (startsWith(s, "msgstr")) {
      if (!any || target != &current.id) {
        error = "msgstr without msgid";
        return false;
      }
      target = &current.text;
      current.line = number;
      if (!unquote(s, 6, *target, error)) return false;
    } else if (s[0] == '"') {
      if (target == nullptr) {
        error = "a continued string without a keyword";
        return false;
      }
      if (!unquote(s, 0, *target, error)) return false;
    } else {
      error = "unknown line";
      return false;
    }
  }
  finish();
  return true;
}

std::string poQuote(const std::string& text) {
  std::string s = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
          s += buf;
        } else {
          s += c;
        }
    }
  }
  return s + "\"";
}

}  // namespace tov::tool
