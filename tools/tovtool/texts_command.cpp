// tovtool texts: the installer's texts as a gettext template, translations back into the
// TEXT resources of TOVINSTL.RES, and an existing TOVINSTL.RES back into a .po file.
//
// The slots of the messages printed on standard output end with a DOS line end, CR LF.
// Gettext's tools expect a message to end with "\n" alone, so the catalogs carry "\n" and
// the build puts the CR back in front of it.
#include <algorithm>
#include <map>
#include <sstream>

#include "cli.h"
#include "commands.h"
#include "core/cp437.h"
#include "core/texts.h"
#include "po.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"
#include "resources.h"
#include "streams.h"
#include "text_notes.h"
#include "unicode.h"

#ifndef TOV_RELEASE_DATE
#define TOV_RELEASE_DATE "2026-01-01"
#endif

namespace tov::tool {
namespace {

constexpr const char* DOSLINEEND = "\r\n";
constexpr const char* TEXTSFILE = "TOVINSTL.RES";

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The slots whose built-in text ends with a line end keep one; no other has any.
bool endsWithLineEnd(int n) { return endsWith(defaultText(n), DOSLINEEND); }

bool isText(int n) { return n >= 0 && n < TEXTCOUNT && textArgs(n) != TextArgs::NoSlot; }

// A slot's text as a catalog carries it: glyphs, and "\n" for its line end.
std::string catalogForm(int n, std::string_view cp437) {
  if (endsWithLineEnd(n) && endsWith(cp437, DOSLINEEND))
    return cp437Glyphs(cp437.substr(0, cp437.size() - 2)) + "\n";
  return cp437Glyphs(cp437);
}

// The characters text `n` may take on the screen, as shown.
int roomOf(int n) { return textNote(n).room; }

// What tools that read only flags (Weblate's max-length) may check: the text as written.
int writtenRoom(int n) { return std::min(roomOf(n), longestText(n)); }

struct Checked {
  std::string cp437;       // the text as the resource carries it, without its zero byte
  std::string why;         // empty when accepted
  std::size_t offset = 0;  // where in the translation the fault is
};

// Catalogs made before the CR was left out still carry "\r\n" where they now carry "\n".
std::string withoutCarriageReturns(std::string text) {
  for (std::size_t at; (at = text.find(DOSLINEEND)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// A translation of text `n`, checked against its slot as the installer will use it.
Checked checkTranslation(int n, std::string text) {
  Checked c;
  text = withoutCarriageReturns(std::move(text));
  std::string_view body = text;
  if (endsWithLineEnd(n)) {
    if (!endsWith(body, "\n")) {
      c.offset = text.size();
      c.why = "must end with a line end (\\n), as its original does";
      return c;
    }
    body.remove_suffix(1);
  }
  Unconvertible fault;
  if (!toCp437(body, c.cp437, fault)) {
    c.offset = fault.offset;
    c.why = fault.describe();
    return c;
  }
  // A glyph of the control range is shown as its glyph, except the two codes that the
  // installer's output takes as a line end.
  if (std::size_t at = c.cp437.find_first_of("\r\n"); at != std::string::npos) {
    c.offset = at;
    c.why = "the glyph " + cp437Glyphs(c.cp437.substr(at, 1)) + " would be a line end in the file";
    return c;
  }
  if (endsWithLineEnd(n)) c.cp437 += DOSLINEEND;
  if (int(c.cp437.size()) > longestText(n)) {
    c.offset = text.size();
    c.why = std::to_string(c.cp437.size()) + " characters; its slot holds " +
            std::to_string(longestText(n));
    return c;
  }
  if (!formatFits(c.cp437, textArgs(n))) {
    c.why = "a placeholder its slot does not pass (" + placeholdersOf(n) + ")";
    return c;
  }
  if (!placeholdersOptional(n) && conversionsIn(c.cp437) < conversionsIn(defaultText(n))) {
    c.why = "a placeholder of the English text is left out (" + placeholdersOf(n) + ")";
    return c;
  }
  // The room on the screen is for the text as shown: placeholders filled in, and a field
  // width such as %-30d counted at its width.
  std::string shown = formattedText(n, c.cp437.c_str());
  if (endsWith(shown, DOSLINEEND)) shown.resize(shown.size() - 2);
  if (int(shown.size()) > roomOf(n)) {
    c.offset = text.size();
    c.why = std::to_string(shown.size()) + " characters as shown (placeholders filled in, " +
            "field widths counted); its room on the screen is " + std::to_string(roomOf(n));
    return c;
  }
  return c;
}

// The header. Its fields have values of their own rather than gettext's placeholders, so
// that msgfmt -c has nothing to say about the template either; msginit fills them in.
std::string header(bool isTemplate, const std::string& language) {
  std::ostringstream h;
  h << "# The texts of the TOV installer, tovinstl.\n"
       "# This file is distributed under the same licence as the tovinstl package (MIT).\n"
       "#\n";
  if (isTemplate) h << "#, fuzzy\n";
  h << "msgid \"\"\n"
       "msgstr \"\"\n"
       "\"Project-Id-Version: tovinstl 7.0\\n\"\n"
       "\"Report-Msgid-Bugs-To: \\n\"\n"
       "\"POT-Creation-Date: " TOV_RELEASE_DATE
       " 00:00+0000\\n\"\n"
       "\"PO-Revision-Date: " TOV_RELEASE_DATE
       " 00:00+0000\\n\"\n"
       "\"Last-Translator: \\n\"\n"
       "\"Language-Team: \\n\"\n"
       "\"Language: "
    << language
    << "\\n\"\n"
       "\"MIME-Version: 1.0\\n\"\n"
       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
       "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  return h.str();
}

// The catalog: every text with its notes, translated where `translations` has it.
std::string catalog(const std::map<int, std::string>& translations, bool isTemplate,
                    const std::string& language) {
  std::ostringstream po;
  po << header(isTemplate, language);
  for (int n = 0; n < TEXTCOUNT; ++n) {
    if (!isText(n)) continue;
    TextNote note = textNote(n);
    bool format = textArgs(n) != TextArgs::Plain && !placeholdersOptional(n);
    // The room travels in the comment, which msginit and msgmerge keep (they drop the
    // max-length flag), and `texts build` checks it whatever the flags say.
    po << "\n#. Text " << n << ". " << note.where << "\n"
       << "#. " << placeholdersOf(n) << "\n"
       << "#. " << note.alignment << "\n"
       << "#. Room: " << roomOf(n) << " characters on the screen as shown (placeholders "
       << "filled in), " << longestText(n) << " as written.\n"
       << "#, " << (format ? "c-format" : "no-c-format") << ", max-length:" << writtenRoom(n)
       << "\n"
       << "msgctxt \"" << n << "\"\n"
       << "msgid " << poQuote(catalogForm(n, defaultText(n))) << "\n";
    auto t = translations.find(n);
    po << "msgstr " << poQuote(t == translations.end() ? "" : t->second) << "\n";
  }
  return po.str();
}

int textNumber(const std::string& context) {
  if (context.empty() || context.size() > 3 ||
      !std::all_of(context.begin(), context.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(context);
}

// The resource file of `translations`, in text-number order, through the same resource
// operations as every other file.
bool buildResources(const std::map<int, std::string>& translations, std::string& bytes) {
  ScratchFile scratch;
  std::string empty(RFHEADERSIZE, '\0');
  empty.replace(0, sizeof RFSIGNATURE, RFSIGNATURE, sizeof RFSIGNATURE);
  if (!scratch.write(empty)) return false;
  int h = OPENRF(scratch.path().c_str());
  if (h <= 0) return false;
  bool ok = true;
  for (const auto& [number, text] : translations) {
    std::string data = text + '\0';
    ok = ok && ADDRF(h, "TEXT", uint32_t(number), uint16_t(data.size()), data.data()) != 0;
  }
  ok = CLOSERF(h) == 0 && ok;
  return ok && scratch.read(bytes);
}

}  // namespace

int textsExport(const Invocation& call, Io& io) {
  return writeOutput(io, call.valueOr("-o", STDIO), catalog({}, true, "en"), false) ? DONE
                                                                                    : REFUSED;
}

int textsBuild(const Invocation& call, Io& io) {
  const std::string& file = call.operands[0];
  std::string source;
  if (!readInput(io, file, source)) return REFUSED;
  std::vector<PoEntry> entries;
  int line = 0;
  std::string error;
  if (!parsePo(source, entries, line, error)) {
    io.err << "tovtool: " << shown(nameOf(file)) << ":" << line << ": " << error << "\n";
    return REFUSED;
  }
  std::map<int, std::string> translations;
  std::map<int, int> lines;
  bool ok = true;
  for (const PoEntry& e : entries) {
    auto refuseAt = [&](int at, const std::string& why) {
      io.err << "tovtool: " << shown(nameOf(file)) << ":" << at << ": " << why << "\n";
      ok = false;
    };
    if (e.context.empty() && e.id.empty()) continue;  // the header
    if (e.context.empty()) {
      refuseAt(e.line, "no msgctxt: each text is named by its number there, as in the template");
      continue;
    }
    if (e.text.empty() || e.fuzzy) continue;  // untranslated
    int n = textNumber(e.context);
    if (!isText(n)) {
      refuseAt(e.line, std::string(1, '"')
                           .append(shown(e.context))
                           .append("\" is not the number of an installer text"));
      continue;
    }
    if (lines.count(n) != 0) {
      refuseAt(e.line, "text " + std::to_string(n) + " is translated twice (also on line " +
                           std::to_string(lines[n]) + ")");
      continue;
    }
    lines[n] = e.line;
    // A translation of English that has changed since: msgmerge would mark it fuzzy, and a
    // fuzzy entry is left out.
    if (withoutCarriageReturns(e.id) != catalogForm(n, defaultText(n))) {
      io.err << "tovtool: " << shown(nameOf(file)) << ":" << e.line << ": text " << n
             << ": stale: its msgid is not the English text any more (now "
             << shown(poQuote(catalogForm(n, defaultText(n))))
             << "); left out, as msgmerge with the new template would mark it fuzzy\n";
      continue;
    }
    Checked c = checkTranslation(n, e.text);
    if (!c.why.empty()) {
      refuseAt(e.lineOf(c.offset), "text " + std::to_string(n) + ": " + c.why);
      continue;
    }
    translations[n] = c.cp437;
  }
  if (!ok) return REFUSED;

  std::string target = call.valueOr("-o", TEXTSFILE);
  std::string bytes;
  if (!buildResources(translations, bytes))
    return refuse(io, nameOf(target, true), "the texts could not be built");
  if (!writeOutput(io, target, bytes, true)) return REFUSED;
  if (target != STDIO) io.out << shown(target) << ": " << translations.size() << " texts\n";
  return DONE;
}

int textsImport(const Invocation& call, Io& io) {
  std::string file = call.operands.empty() ? TEXTSFILE : call.operands[0];
  std::string language = call.valueOr("--language", "");
  if (language.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@.-") !=
      std::string::npos)
    return usage(io, call, "--language takes a code such as fr or pt_BR: " + shown(language));
  OpenResourceFile rf(file, LockMode::Shared, io);
  if (!rf.ok()) return rf.refuse(io);
  // What a build of the catalog would not give back is said, one line each, and left out.
  auto warn = [&](const std::string& what) {
    io.err << "tovtool: " << shown(nameOf(file)) << ": " << what << "\n";
  };
  std::map<int, std::string> translations;
  int previous = -1;
  bool inOrder = true;
  int32_t end = RFHEADERSIZE;
  int walked = GETALLRF(rf.handle(), [&](RFENTRY* e, int h, uint16_t index) {
    end = DTELL(h) + e->size;
    std::string type(e->type, 4);
    std::string name = "resource " + std::to_string(index) + " (" + cp437Line(type) + " " +
                       std::to_string(e->number) + ")";
    int n = e->number < uint32_t(TEXTCOUNT) ? int(e->number) : -1;
    if (type != "TEXT" || !isText(n)) {
      warn(name + " is not an installer text; left out");
      return 1;
    }
    std::string data(e->size, '\0');
    if (e->size > 0 && GETDATARF(data.data(), h, e->size) == 0) {
      warn(name + ": its data is cut short; left out");
      return 1;
    }
    if (data.empty() || data.find('\0') != data.size() - 1) {
      warn(name + " does not end with its only zero byte; left out");
      return 1;
    }
    data.pop_back();
    if (data.empty()) {
      warn(name + " is empty, which a catalog takes for untranslated; left out");
      return 1;
    }
    std::string form = catalogForm(n, data);
    Checked c = checkTranslation(n, form);
    if (!c.why.empty() || c.cp437 != data) {
      warn(name + (c.why.empty() ? " would not be built back the same" : ": " + c.why) +
           "; left out");
      return 1;
    }
    if (translations.count(n) != 0)
      warn("text " + std::to_string(n) + " appears twice; the later one is kept");
    inOrder = inOrder && n > previous;
    previous = n;
    translations[n] = form;
    return 1;
  });
  if (!walked) warn("the count promises more resources than the file holds");
  RFHEADER header{};
  if (GETINFORF(&header, rf.handle()) &&
      std::any_of(std::begin(header.reserved), std::end(header.reserved),
                  [](auto b) { return b != 0; }))
    warn("the header's reserved bytes are not zero; a build writes zeros");
  if (DSEEK(rf.handle(), 0, 2) > end) warn("bytes after the last resource; a build leaves none");
  if (!inOrder) warn("the texts are not in number order; a build writes them in that order");
  return writeOutput(io, call.valueOr("-o", STDIO), catalog(translations, false, language), false)
             ? DONE
             : REFUSED;
}

}  // namespace tov::tool
