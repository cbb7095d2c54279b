// tovtool texts: the installer's texts as a gettext template, and translations back into
// the TEXT resources of TOVINSTL.RES.
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli.h"
#include "core/texts.h"
#include "po.h"
#include "resfile/changes.h"
#include "resfile/resfile.h"
#include "resources.h"
#include "screen/cp437.h"

namespace tov::tool {
namespace {

constexpr const char* SYNOPSIS =
    "tovtool texts export [-o FILE.pot] | build LANG.po -o TOVINSTL.RES";

std::string placeholders(int n) {
  switch (textArgs(n)) {
    case TextArgs::FileName:
      return std::string("%s, the file name ") + (n <= IMSG6 ? "TOV.EXE" : "TOV.RES") +
             " (may be left out); write %% for a percent sign";
    case TextArgs::Version:
      return "%d and %d, the version numbers 7 and 0 (may be left out); write %% for a percent "
             "sign";
    case TextArgs::Plain: return "none: printed exactly as written";
    default: return "none; write %% for a percent sign";
  }
}

// The longest text a slot takes: its capacity less the zero byte that ends the text.
int longest(int n) { return slotSize(n) - 1; }

int exportTemplate(const Args& a, Io& io) {
  std::ostringstream pot;
  pot << "# The TOV installer's texts. msgctxt is the text number; a translation must fit\n"
         "# its slot and use no other placeholders than the ones named.\n"
         "msgid \"\"\n"
         "msgstr \"\"\n"
         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  for (int n = 0; n < TEXTCOUNT; ++n) {
    if (textArgs(n) == TextArgs::NoSlot) continue;
    pot << "\n#. slot of " << slotSize(n) << " bytes: at most " << longest(n)
        << " characters\n#. placeholders: " << placeholders(n) << "\n"
        << "msgctxt \"" << n << "\"\n"
        << "msgid " << poQuote(cp437ToUtf8(defaultText(n))) << "\n"
        << "msgstr \"\"\n";
  }
  if (!a.output) {
    io.out << pot.str();
    return DONE;
  }
  return writeOutput(*a.output, pot.str(), io) ? DONE : REFUSED;
}

struct Translation {
  int number;
  std::string text;  // code page 437, without its zero byte
};

// Checks one entry; on refusal writes "FILE:LINE: why" and returns false.
bool accept(const PoEntry& e, const std::string& file, Io& io, std::vector<Translation>& out) {
  auto refuseLine = [&](const std::string& why) {
    io.err << "tovtool: " << file << ":" << e.line << ": " << why << "\n";
    return false;
  };
  int n = -1;
  try {
    std::size_t used = 0;
    n = std::stoi(e.context, &used);
    if (used != e.context.size()) n = -1;
  } catch (...) {
    n = -1;
  }
  if (n < 0 || n >= TEXTCOUNT || textArgs(n) == TextArgs::NoSlot)
    return refuseLine("\"" + e.context + "\" is not the number of an installer text");
  std::string cp437;
  std::size_t bad = 0;
  if (!utf8ToCp437(e.text, cp437, &bad))
    return refuseLine("text " + std::to_string(n) + ": the character at byte " +
                      std::to_string(bad) + " is not in code page 437");
  if (cp437.find('\0') != std::string::npos)
    return refuseLine("text " + std::to_string(n) + ": a zero byte would end the text early");
  if (int(cp437.size()) > longest(n))
    return refuseLine("text " + std::to_string(n) + " is " + std::to_string(cp437.size()) +
                      " characters; its slot holds " + std::to_string(longest(n)));
  if (!formatFits(cp437, textArgs(n)))
    return refuseLine("text " + std::to_string(n) + " uses placeholders its slot does not pass (" +
                      placeholders(n) + ")");
  out.push_back({n, cp437});
  return true;
}

int build(const Args& a, Io& io) {
  if (a.words.size() != 2 || !a.output)
    return usage(io, SYNOPSIS, "texts build LANG.po -o TOVINSTL.RES");
  const std::string& file = a.words[1];
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse(io, file, "cannot read");
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<PoEntry> entries;
  int line = 0;
  std::string error;
  if (!parsePo(source, entries, line, error)) {
    io.err << "tovtool: " << file << ":" << line << ": " << error << "\n";
    return REFUSED;
  }
  std::vector<Translation> translations;
  bool ok = true;
  for (const PoEntry& e : entries) {
    if (e.context.empty() || e.text.empty() || e.fuzzy) continue;  // header, untranslated
    ok = accept(e, file, io, translations) && ok;
  }
  if (!ok) return REFUSED;

  // The texts file is made whole beside the old one and takes its place at the end.
  const std::string& target = *a.output;
  FileLock lock;
  if (!lockForCommand(lock, target, LockMode::Exclusive, io)) return REFUSED;
  std::string why;
  int failedText = -1;
  bool built = createRF(
      target.c_str(),
      [&](int h) {
        for (const Translation& t : translations) {
          std::string data = t.text + '\0';
          if (!ADDRF(h, "TEXT", uint32_t(t.number), uint16_t(data.size()), data.data())) {
            failedText = t.number;
            return false;
          }
        }
        return true;
      },
      &why);
  if (!built) {
    if (why.empty()) why = "cannot write text " + std::to_string(failedText);
    return refuse(io, target, why + "; nothing written");
  }
  io.out << target << ": " << translations.size() << " texts\n";
  return DONE;
}

}  // namespace

int textsCommand(const std::vector<std::string>& argv, Io& io) {
  Args a = parseArgs(argv, 0);
  if (int status = DONE; answeredUpFront(a, io, SYNOPSIS, status)) return status;
  if (a.words[0] == "export" && a.words.size() == 1) return exportTemplate(a, io);
  if (a.words[0] == "build") return build(a, io);
  return usage(io, SYNOPSIS);
}

}  // namespace tov::tool
