// Fuzzes the reader of translators' .po files with arbitrary text: it answers with entries
// or with an error line, never more. Every string it reads has its lines within the file,
// comes back the same through the quoting a catalog is written with, and is either taken
// into code page 437 or refused at a character inside it, as a build does next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "po.h"
#include "require.h"
#include "unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tov::tool;
  using tov::fuzz::require;
  std::string source(reinterpret_cast<const char*>(data), size);
  std::vector<PoEntry> entries;
  int errorLine = 0;
  std::string error;
  if (!parsePo(source, entries, errorLine, error)) {
    require(!error.empty(), "a refusal says why");
    return 0;
  }
  int lines = 1;
  for (char c : source) lines += c == '\n';
  for (const PoEntry& e : entries) {
    std::string cp437;
    Unconvertible fault;
    if (!toCp437(e.text, cp437, fault))
      require(fault.offset < e.text.size(), "a refused translation names a character in it");
    // An entry without a msgstr has no line of its own (0) and nothing to translate.
    require(e.line <= lines && (e.line >= 1 || e.text.empty()), "an entry's line within the file");
    for (std::size_t at = 0; at < e.text.size(); at += 7) {
      int line = e.lineOf(at);
      require(line >= 1 && line <= lines, "a character's line within the file");
    }
    // Written back as a catalog writes it and read again, the text is the same.
    std::string again =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgctxt \"1\"\nmsgid \"x\"\nmsgstr " +
        poQuote(e.text) + "\n";
    std::vector<PoEntry> back;
    require(parsePo(again, back, errorLine, error), "a quoted text reads back");
    require(!back.empty() && back.back().text == e.text, "a quoted text reads back the same");
  }
  return 0;
}
