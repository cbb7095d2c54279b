/*
 * Reads a gettext catalog in two passes. parsePo first groups lines into raw entries whose strings
 * are kept as unescaped pieces, each with its line number. It then joins the header entry's pieces
 * to find the charset, and a Converter for that charset turns every piece into UTF-8. Each entry
 * keeps the offsets of its msgstr pieces so that lineOf can map a byte of the text back to its
 * source line. poQuote quotes the other way, in a form unquote reads back.
 */
#include "po.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "words.h"

namespace tov::tool {
namespace {

// Reads one quoted string starting at `from`, which only blanks may precede, and appends its
// unescaped bytes to `out`. After the closing quote only blanks and a carriage return may follow.
// On false, `error` names the problem.
bool unquote(const std::string& s, std::size_t from, std::string& out, std::string& error) {
  std::size_t i = s.find('"', from);
  if (i == std::string::npos || s.find_first_not_of(" \t", from) != i) {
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
    // A backslash as the last character leaves the loop and is reported as an unclosed string.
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
      // At most two hexadecimal digits are taken: \x41g gives 4*16+1 = 65 and leaves the g as
      // plain text.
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
        // Up to three octal digits, the first being s[i] itself; stepping back one lets the loop
        // read it again, so \101 gives 1*64+0*8+1 = 65.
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

// True when `s` begins with the keyword as a whole word, followed by a blank or nothing, so
// msgstr[0] and msgid_plural count as neither msgstr nor msgid.
bool startsWith(const std::string& s, const char* word) {
  std::size_t n = std::char_traits<char>::length(word);
  return s.compare(0, n, word) == 0 && (s.size() == n || s[n] == ' ' || s[n] == '\t');
}

// The charset the header's Content-Type names; UTF-8 where it names none.
std::string charsetOf(const std::vector<PoEntry>& entries) {
  // The header is the first entry with empty context and id; if it has no charset=, the search
  // stops there.
  for (const PoEntry& e : entries) {
    if (!e.context.empty() || !e.id.empty()) continue;
    std::string header = lower(e.text);
    std::size_t at = header.find("charset=");
    if (at == std::string::npos) break;
    std::size_t end = header.find_first_of(" ;\n", at + 8);
    // The position is found in a lowercased copy, but the name is cut from the original text. It
    // ends at a blank, semicolon or newline, or at the end of the text when npos is passed as the
    // length.
    std::string charset = e.text.substr(at + 8, end == std::string::npos ? end : end - at - 8);
    // The template's placeholder CHARSET is read as UTF-8.
    return lower(charset) == "charset" ? "UTF-8" : charset;
  }
  return "UTF-8";
}

// iconv_open's answer when it does not know a charset.
bool failed(iconv_t cd) {
  return cd == reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Converts strings from one charset into UTF-8 with iconv, while UTF-8 and ASCII spellings pass
// through with no descriptor. known() is false when iconv_open refused the charset, and parsePo
// checks it before converting anything.
class Converter {
 public:
  explicit Converter(const std::string& from) {
    std::string f = lower(from);
    identity_ = f == "utf-8" || f == "utf8" || f == "ascii" || f == "us-ascii";
    if (!identity_) {
      cd_ = iconv_open("UTF-8", from.c_str());
      open_ = !failed(cd_);
    }
  }
  ~Converter() {
    if (open_) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool known() const { return identity_ || open_; }

  bool convert(std::string& text) {
    if (identity_ || text.empty()) return true;
    // Resets the shift state so that one piece's conversion does not carry over into the next.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Leaves room for four output bytes per input byte plus a margin for the final flush; a
    // conversion that overruns it returns false like an invalid sequence.
    std::string out(text.size() * 4 + 16, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == std::size_t(-1)) return false;
    // Flushes any closing shift sequence; `text` is replaced only once both calls have succeeded.
    if (iconv(cd_, nullptr, nullptr, &to, &outLeft) == std::size_t(-1)) return false;
    out.resize(out.size() - outLeft);
    text = out;
    return true;
  }

 private:
  bool identity_ = false;
  bool open_ = false;
  iconv_t cd_{};
};

// A string of one entry as it is read: its pieces, each with its line.
struct Raw {
  std::vector<std::pair<int, std::string>> pieces;
};

// One entry's three strings before conversion, with the fuzzy mark taken from the comment above
// it.
struct RawEntry {
  Raw context, id, text;
  bool fuzzy = false;
  bool hasContext = false;
};

// Converts each piece on its own and joins them into `out`; on failure `line` is set to the
// failing piece's line. With `entry`, each piece's start offset in `out` is recorded before the
// piece is appended.
bool convertRaw(Converter& c, const Raw& raw, std::string& out, PoEntry* entry, int& line,
                std::string& error, const std::string& charset) {
  out.clear();
  for (const auto& [pieceLine, bytes] : raw.pieces) {
    std::string piece = bytes;
    if (!c.convert(piece)) {
      line = pieceLine;
      error = "not valid " + charset + " text";
      return false;
    }
    if (entry != nullptr) entry->pieces.emplace_back(out.size(), pieceLine);
    out += piece;
  }
  return true;
}

}  // namespace

int PoEntry::lineOf(std::size_t offset) const {
  int found = line;
  for (const auto& [start, pieceLine] : pieces)
    if (start <= offset) found = pieceLine;
  return found;
}

// errorLine follows every line read, so a parse error points at the line that caused it. `entries`
// is appended to rather than cleared, and it may already hold converted entries when a later one
// fails.
bool parsePo(const std::string& source, std::vector<PoEntry>& entries, int& errorLine,
             std::string& error) {
  std::istringstream in(source);
  std::string line;
  int number = 0;
  std::vector<RawEntry> raws;
  RawEntry current;
  Raw* target = nullptr;
  bool any = false, fuzzy = false;
  auto finish = [&]() {
    if (any) raws.push_back(current);
    current = RawEntry{};
    any = false;
    target = nullptr;
  };
  // A "#, fuzzy" comment belongs to the entry that follows it.
  auto begin = [&]() {
    current.fuzzy = fuzzy;
    fuzzy = false;
    any = true;
  };
  auto read = [&](const std::string& s, std::size_t from) {
    std::string piece;
    if (!unquote(s, from, piece, error)) return false;
    target->pieces.emplace_back(number, piece);
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    errorLine = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    std::string s = line.substr(start);
    if (s[0] == '#') {
      // A fuzzy flag waits for the next entry's first keyword.
      if (s.rfind("#,", 0) == 0 && s.find("fuzzy") != std::string::npos) fuzzy = true;
      continue;
    }
    if (startsWith(s, "msgid_plural") || s.rfind("msgstr[", 0) == 0) {
      error =
          "plural forms (msgid_plural, msgstr[N]) are not used: each installer text is "
          "one message with one translation";
      return false;
    }
    if (startsWith(s, "msgctxt")) {
      if (any) finish();
      begin();
      current.hasContext = true;
      target = &current.context;
      if (!read(s, 7)) return false;
    } else if (startsWith(s, "msgid")) {
      // A msgid right after msgctxt continues that entry; any other msgid closes the previous one.
      if (any && target != &current.context) finish();
      if (!any) begin();
      target = &current.id;
      if (!read(s, 5)) return false;
    } else if (startsWith(s, "msgstr")) {
      // msgstr is accepted only while the id is the current string, so a second msgstr, or one
      // after a msgctxt alone, is refused.
      if (!any || target != &current.id) {
        error = "msgstr without msgid";
        return false;
      }
      target = &current.text;
      if (!read(s, 6)) return false;
    } else if (s[0] == '"') {
      // A bare quoted line continues whichever string was last named.
      if (target == nullptr) {
        error = "a continued string without a keyword";
        return false;
      }
      if (!read(s, 0)) return false;
    } else {
      error = "a line that is neither a keyword, a string nor a comment";
      return false;
    }
  }
  finish();

  // The header is read as it stands to learn the charset; everything is then converted.
  std::vector<PoEntry> plain;
  // First pass: the raw bytes are joined only so that charsetOf can read the header.
  for (const RawEntry& r : raws) {
    PoEntry e;
    for (const auto& piece : r.context.pieces) e.context += piece.second;
    for (const auto& piece : r.id.pieces) e.id += piece.second;
    for (const auto& piece : r.text.pieces) e.text += piece.second;
    plain.push_back(e);
  }
  std::string charset = charsetOf(plain);
  Converter converter(charset);
  if (!converter.known()) {
    errorLine = 1;
    error = "the charset " + charset + " named in the header is not known";
    return false;
  }
  for (const RawEntry& r : raws) {
    PoEntry e;
    e.fuzzy = r.fuzzy;
    // Line of the first msgstr piece, or 0 for an entry with no msgstr.
    e.line = r.text.pieces.empty() ? 0 : r.text.pieces.front().first;
    if (!convertRaw(converter, r.context, e.context, nullptr, errorLine, error, charset) ||
        !convertRaw(converter, r.id, e.id, nullptr, errorLine, error, charset) ||
        !convertRaw(converter, r.text, e.text, &e, errorLine, error, charset))
      return false;
    entries.push_back(std::move(e));
  }
  return true;
}

// Quotes `text` as unquote reads it: the common escapes by name, other control bytes and DEL as
// three octal digits (byte 1 becomes \001), and bytes from 0x80 up unchanged.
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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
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
