// tovtool config: the configuration block of TOV.EXE, shown and changed by field name,
// with the settings pages' own fields, value sets and bounds.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "cli.h"
#include "core/bytes.h"
#include "executable.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "resources.h"
#include "screen/cp437.h"

namespace tov::tool {
namespace {

constexpr const char* SYNOPSIS =
    "tovtool config show [TOV.EXE] [--json] | set [--file TOV.EXE] NAME=VALUE ...";

struct Named {
  const FieldDef* field;
  const char* page;
};

std::vector<Named> allFields() {
  std::vector<Named> all;
  all.reserve(FIELDS.size() + FORMATFIELDS.size());
  for (const FieldDef& f : FIELDS) all.push_back({&f, "run-time"});
  for (const FieldDef& f : FORMATFIELDS) all.push_back({&f, "format/process"});
  return all;
}

const FieldDef* findField(const std::string& name) {
  for (const Named& n : allFields())
    if (name == n.field->name) return n.field;
  return nullptr;
}

std::string trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The stored value as a script would want it.
std::string storedValue(const FieldDef& f, const CONFIGBLOCK& block) {
  uint16_t word = getLe16(&block[f.offset]);
  std::ostringstream s;
  switch (f.kind) {
    case FieldKind::Colours:
      s << std::hex << std::setfill('0');
      for (std::size_t i = 0; i < 4; ++i)
        s << (i ? "," : "") << "0x" << std::setw(2) << int(block[f.offset + i]);
      return s.str();
    case FieldKind::Flag:
      return trim(fieldValueText(f, block)).empty() ? std::to_string(word)
                                                    : lower(trim(fieldValueText(f, block)));
    case FieldKind::Number:
      return f.show == NumberShow::Unsigned ? std::to_string(word) : std::to_string(int16_t(word));
    case FieldKind::Gamma: {
      int v = int16_t(word);
      s << (v < 0 ? "-" : "") << std::abs(v) / 100 << "." << std::setw(2) << std::setfill('0')
        << std::abs(v) % 100;
      return s.str();
    }
    case FieldKind::Choice: return std::to_string(int16_t(word));
    case FieldKind::Path:
    case FieldKind::DriveMap: return cp437ToUtf8(fieldStoredText(f, block));
  }
  return {};
}

int show(const Args& a, Io& io) {
  if (a.words.size() > 2) return usage(io, SYNOPSIS, "config show takes at most one file");
  std::string file = a.words.size() == 2 ? a.words[1] : "TOV.EXE";
  FileLock lock;
  if (!lockForCommand(lock, file, LockMode::Shared, io)) return REFUSED;
  CONFIGBLOCK block{};
  if (!loadBlock(file, false, block, io)) return REFUSED;
  std::vector<Named> all = allFields();
  if (a.json) {
    io.out << "[";
    for (std::size_t i = 0; i < all.size(); ++i) {
      const FieldDef& f = *all[i].field;
      io.out << (i ? ",\n " : "") << "{\"name\": " << jsonString(f.name)
             << ", \"page\": " << jsonString(all[i].page)
             << ", \"label\": " << jsonString(cp437ToUtf8(trim(fieldLabel(f))))
             << ", \"value\": " << jsonString(storedValue(f, block))
             << ", \"text\": " << jsonString(cp437ToUtf8(fieldValueText(f, block))) << "}";
    }
    io.out << "]\n";
    return DONE;
  }
  for (const Named& n : all) {
    const FieldDef& f = *n.field;
    io.out << std::left << std::setw(28) << f.name << " " << std::setw(14) << storedValue(f, block)
           << " " << cp437ToUtf8(trim(fieldValueText(f, block))) << "\n";
  }
  return DONE;
}

bool wholeNumber(const std::string& v, long& out) {
  if (v.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(v.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && !std::isspace(static_cast<unsigned char>(v[0]));
}

// Applies NAME=VALUE to `block` as the page would; on refusal returns the reason.
std::string assign(const FieldDef& f, const std::string& value, CONFIGBLOCK& block) {
  std::string v = lower(trim(value));
  switch (f.kind) {
    case FieldKind::Colours: {
      const std::array<uint8_t, 4>* preset = v == "colour" || v == "color" ? &COLOURPRESET
                                             : v == "monochrome"           ? &MONOPRESET
                                                                           : nullptr;
      if (preset == nullptr) return "is colour or monochrome";
      std::copy(preset->begin(), preset->end(), block.begin() + long(f.offset));
      return {};
    }
    case FieldKind::Flag: {
      bool on;
      if (v == "on" || v == "yes" || v == "1" || v == lower(trim(pageText(f.texts[1]))))
        on = true;
      else if (v == "off" || v == "no" || v == "0" || v == lower(trim(pageText(f.texts[0]))))
        on = false;
      else
        return "is " + lower(trim(pageText(f.texts[1]))) + " or " +
               lower(trim(pageText(f.texts[0])));
      CONFIGBLOCK tried = block;
      bool shownOn = fieldValueText(f, tried) == pageText(f.texts[1]);
      if (shownOn != on) stepField(f, tried);
      if ((fieldValueText(f, tried) == pageText(f.texts[1])) != on)
        return "cannot be switched " + std::string(on ? "on" : "off") +
               ": the stored word has bits set that this setting does not own";
      block = tried;
      return {};
    }
    case FieldKind::Choice: {
      long number = 0;
      if (!wholeNumber(v, number)) {
        for (const Choice& c : f.choices)
          if (v == lower(trim(c.text))) number = c.value, v = std::to_string(c.value);
        if (!wholeNumber(v, number)) number = -32769;
      }
      if (number < -32768 || number > 32767 || !fieldAccepts(f, number)) {
        std::string values;
        for (const Choice& c : f.choices)
          values +=
              (values.empty() ? "" : ", ") + std::to_string(c.value) + " (" + trim(c.text) + ")";
        return "is one of " + values;
      }
      putLe16(&block[f.offset], uint16_t(int16_t(number)));
      return {};
    }
    case FieldKind::Number:
    case FieldKind::Gamma: {
      std::string range = f.kind == FieldKind::Gamma
                              ? "0.20 to 2.00"
                              : std::to_string(f.low) + " to " + std::to_string(f.high) +
                                    (f.minusOne ? ", or -1" : "");
      // The page would take "abc" as 0; a script gets told instead. The bounds, and how
      // a decimal gamma becomes hundredths, are the page's own.
      long number = 0;
      char* end = nullptr;
      std::strtod(v.c_str(), &end);
      bool numeric =
          f.kind == FieldKind::Gamma ? !v.empty() && *end == '\0' : wholeNumber(v, number);
      if (!numeric || enterFieldText(f, value, block) != EntryResult::Stored)
        return "takes a number from " + range;
      return {};
    }
    case FieldKind::Path:
    case FieldKind::DriveMap: {
      std::string cp437;
      if (!utf8ToCp437(value, cp437)) return "holds a character code page 437 lacks";
      if (int(cp437.size()) > f.width)
        return "is at most " + std::to_string(f.width) + " characters";
      if (cp437.empty() && f.kind == FieldKind::DriveMap) return "cannot be emptied";
      if (cp437.empty()) {
        std::fill_n(block.begin() + long(f.offset), f.bytes, 0);
        return {};
      }
      if (enterFieldText(f, cp437, block) != EntryResult::Stored) return "was not taken";
      return {};
    }
  }
  return "cannot be set";
}

int set(const std::vector<std::string>& argv, Io& io) {
  std::string file = "TOV.EXE";
  std::vector<std::string> assignments;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == "--file") {
      if (i + 1 >= argv.size()) return usage(io, SYNOPSIS, "--file needs a file name");
      file = argv[++i];
    } else if (argv[i].rfind("--", 0) == 0) {
      return usage(io, SYNOPSIS, "unknown option " + argv[i]);
    } else {
      assignments.push_back(argv[i]);
    }
  }
  if (assignments.empty()) return usage(io, SYNOPSIS, "config set needs NAME=VALUE");
  // Held from the read to the write, so no other program's change falls between them.
  FileLock lock;
  if (!lockForCommand(lock, file, LockMode::Exclusive, io)) return REFUSED;
  CONFIGBLOCK block{};
  if (!loadBlock(file, true, block, io)) return REFUSED;
  CONFIGBLOCK changed = block;
  for (const std::string& a : assignments) {
    std::size_t eq = a.find('=');
    if (eq == std::string::npos) return usage(io, SYNOPSIS, "not NAME=VALUE: " + a);
    const FieldDef* f = findField(a.substr(0, eq));
    if (f == nullptr) return refuse(io, file, "no setting named " + a.substr(0, eq));
    std::string why = assign(*f, a.substr(eq + 1), changed);
    if (!why.empty())
      return refuse(io, file, std::string(f->name) + " " + why + "; nothing written");
  }
  return saveBlock(file, changed, io) ? DONE : REFUSED;
}

}  // namespace

int configCommand(const std::vector<std::string>& argv, Io& io) {
  Args a = parseArgs(argv, 0);
  if (a.help) {
    io.out << "usage: " << SYNOPSIS << "\nSettings:\n";
    for (const Named& n : allFields()) io.out << "  " << n.field->name << "\n";
    return DONE;
  }
  if (a.words.empty()) return usage(io, SYNOPSIS);
  if (a.words[0] == "show") {
    if (!a.unknownFlag.empty()) return usage(io, SYNOPSIS, a.unknownFlag);
    return show(a, io);
  }
  if (a.words[0] == "set") return set(argv, io);
  return usage(io, SYNOPSIS, "unknown config command " + a.words[0]);
}

}  // namespace tov::tool
