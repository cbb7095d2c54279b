/*
 * Turns the fields of the two settings pages into named settings that scripts read and write.
 * settingValue renders a field's stored bytes as one word, number or text, and settingJson retypes
 * that same string for JSON. assignSetting parses a typed value by field kind and either writes it
 * into the CONFIGBLOCK and returns empty, or returns why it was refused. Switch words come from
 * the two texts the page shows, so the words a script uses follow the page. The list of settings
 * is built once, on first use, and shared.
 */
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "core/bytes.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "unicode.h"
#include "words.h"

namespace tov::tool {
namespace {

// Index 0 is what presetName returns for COLOURPRESET and index 1 for MONOPRESET; valueWords
// offers both for completion.
constexpr std::array<const char*, 2> PRESETNAMES = {"colour", "monochrome"};

// A page text as a word: small letters, the spaces inside as hyphens (" GREY SCALE " is
// "grey-scale").
std::string wordOf(const std::string& text) {
  std::string w = lower(trim(text));
  std::replace(w.begin(), w.end(), ' ', '-');
  return w;
}

// A switch's two words: first what the clear bit shows, then what the set bit shows.
std::array<std::string, 2> flagWords(const FieldDef& f) {
  return {wordOf(pageText(f.texts[0])), wordOf(pageText(f.texts[1]))};
}

bool isPositive(const std::string& word) { return word == "on" || word == "yes"; }
bool isNegative(const std::string& word) { return word == "off" || word == "no"; }

// A switch shown as on/off or yes/no is a boolean (whichever state of its bit says yes);
// the others name their two states.
bool isBoolean(const FieldDef& f) {
  auto w = flagWords(f);
  // Texts "OFF"/"ON" or "YES"/"NO" make a boolean in either order; "ON"/"YES" does not, since both
  // words are positive.
  return (isPositive(w[0]) && isNegative(w[1])) || (isNegative(w[0]) && isPositive(w[1]));
}

// The two words, the positive one first for a boolean.
std::array<std::string, 2> shownWords(const FieldDef& f) {
  auto w = flagWords(f);
  // Puts the positive word first: words {"off","on"} become {"on","off"}, while {"on","off"} stays
  // as it is.
  if (isBoolean(f) && isNegative(w[0])) std::swap(w[0], w[1]);
  return w;
}

bool flagIsOn(const FieldDef& f, const CONFIGBLOCK& block) {
  // A switch is on exactly when the page renders it as its set-bit text, texts[1].
  return fieldValueText(f, block) == pageText(f.texts[1]);
}

const Choice* storedChoice(const FieldDef& f, const CONFIGBLOCK& block) {
  // The word is read as signed little-endian 16 bits, so 0xffff matches a choice valued -1; null
  // when no choice has the stored value.
  auto value = int16_t(getLe16(&block[f.offset]));
  for (const Choice& c : f.choices)
    if (c.value == value) return &c;
  return nullptr;
}

// The preset the four attributes match, or null for a custom set.
const char* presetName(const FieldDef& f, const CONFIGBLOCK& block) {
  // Compares the preset's bytes starting at the field's offset, so the field must span as many
  // bytes as the preset holds.
  auto at = block.begin() + long(f.offset);
  if (std::equal(COLOURPRESET.begin(), COLOURPRESET.end(), at)) return PRESETNAMES[0];
  if (std::equal(MONOPRESET.begin(), MONOPRESET.end(), at)) return PRESETNAMES[1];
  return nullptr;
}

// A whole number as scripts write it: an optional minus and decimal digits, nothing else
// (no space, no plus, no exponent), read the same in every locale.
bool wholeNumber(std::string_view v, long& out) {
  const char* end = v.data() + v.size();
  auto [stop, error] = std::from_chars(v.data(), end, out);
  // The whole view must be consumed, so "12x" fails even though from_chars has already set out to
  // 12; empty input and values beyond long also fail.
  return error == std::errc() && stop == end && !v.empty() && v[0] != '+';
}

// A gamma as `config show` writes it, in hundredths: digits, then a point and at most two
// decimals ("1.05", "0.2", "2"), with a point in every locale. Empty when taken, otherwise
// why not.
std::string gammaHundredths(std::string_view v, long& out) {
  std::size_t point = v.find('.');
  std::string_view whole = v.substr(0, point);
  std::string_view decimals = point == std::string_view::npos ? "" : v.substr(point + 1);
  auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.remove_prefix(1);
  // Needs a digit on at least one side of the point, so "." and "-" fail while "1." and ".5" pass;
  // at most five whole digits. Each reason ends in "from " for the caller to complete with the
  // range.
  if ((whole.empty() && decimals.empty()) || !digits(whole) || !digits(decimals) ||
      whole.size() > 5)
    return "takes a number from ";
  if (decimals.size() > 2)
    return "is stored in hundredths: at most two decimals, such as 1.05; it takes a number "
           "from ";
  long value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  std::string cents(decimals);
  cents.resize(2, '0');
  // Decimals are padded to two: "1.05" gives 1*100+0*10+5 = 105, "0.2" gives 20, "2" gives 200,
  // "-.5" gives -50.
  value = value * 100 + long(cents[0] - '0') * 10 + long(cents[1] - '0');
  out = negative ? -value : value;
  return {};
}

// One attribute of a custom colour set: 0 to 255, decimal or 0x-hexadecimal.
bool attribute(const std::string& text, uint8_t& out) {
  std::string t = trim(text);
  // A leading digit is required because strtoul would otherwise skip spaces and accept a sign, so
  // "-1" would wrap to a huge value.
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 reads 0x4e as hexadecimal (78); a leading 0 also means octal, so 010 is 8.
  unsigned long v = std::strtoul(t.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v > 255) return false;
  out = uint8_t(v);
  return true;
}

std::string assignColours(const FieldDef& f, const std::string& v, CONFIGBLOCK& block) {
  auto at = block.begin() + long(f.offset);
  // The value arrives lowered and trimmed, so "COLOUR" and "Color" are both taken as presets.
  if (v == "colour" || v == "color") {
    std::copy(COLOURPRESET.begin(), COLOURPRESET.end(), at);
    return {};
  }
  if (v == "monochrome") {
    std::copy(MONOPRESET.begin(), MONOPRESET.end(), at);
    return {};
  }
  std::array<uint8_t, 4> attributes{};
  std::size_t from = 0;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    std::size_t comma = v.find(',', from);
    bool last = i + 1 == attributes.size();
    // Exactly four parts: with three, the third search finds no comma before the last; with five,
    // the fourth still finds one. All four are parsed before any byte is written, so a refused
    // list leaves the block as it was.
    if ((comma == std::string::npos) != last ||
        !attribute(v.substr(from, last ? std::string::npos : comma - from), attributes[i]))
      return "is " + allowedValues(f);
    from = comma + 1;
  }
  std::copy(attributes.begin(), attributes.end(), at);
  return {};
}

std::string assignFlag(const FieldDef& f, const std::string& v, CONFIGBLOCK& block) {
  auto words = flagWords(f);
  std::string word = v;
  // The page's text, lowered but not hyphenated, is also taken: a typed "grey scale" maps to the
  // word "grey-scale".
  if (v == lower(trim(pageText(f.texts[0])))) word = words[0];
  if (v == lower(trim(pageText(f.texts[1])))) word = words[1];
  // For a boolean, on/yes/true/1 pick the positive shown word and off/no/false/0 the negative one,
  // whichever bit that means.
  if (isBoolean(f) && (isPositive(v) || v == "true" || v == "1")) word = shownWords(f)[0];
  if (isBoolean(f) && (isNegative(v) || v == "false" || v == "0")) word = shownWords(f)[1];
  if (word != words[0] && word != words[1]) return "is " + allowedValues(f);
  bool on = word == words[1];
  // stepField is applied once to a copy; when the copy still does not show the wanted state, the
  // block is left unchanged and the reason returned.
  CONFIGBLOCK tried = block;
  if (flagIsOn(f, tried) != on) stepField(f, tried);
  if (flagIsOn(f, tried) != on)
    return "cannot be switched " + word +
           ": the stored word has bits set that this setting does not own";
  block = tried;
  return {};
}

std::string assignChoice(const FieldDef& f, const std::string& v, CONFIGBLOCK& block) {
  long number = 0;
  bool found = wholeNumber(v, number);
  // A whole number takes precedence over names; otherwise the first choice whose name or lowered
  // page text matches supplies the value.
  for (const Choice& c : f.choices) {
    if (!found && (v == c.name || v == lower(trim(c.text)))) {
      number = c.value;
      found = true;
    }
  }
  // The 16-bit range is checked before the cast, so 40000 is refused rather than wrapped;
  // fieldAccepts has the final say.
  if (!found || number < -32768 || number > 32767 || !fieldAccepts(f, number))
    return "is one of " + allowedValues(f);
  // Stored as 16-bit two's complement, little-endian: -1 becomes 0xffff.
  putLe16(&block[f.offset], uint16_t(int16_t(number)));
  return {};
}

std::string assignNumber(const FieldDef& f, const std::string& v, CONFIGBLOCK& block) {
  // The page would take "abc" as 0 and "1e0" as 1; a script gets told instead. The bounds
  // are the page's own.
  long number = 0;
  // why starts as a refusal and is cleared only by a successful parse; every reason ends so that
  // allowedValues completes it, as in "takes a number from 16 to 256".
  std::string why = "takes a number from ";
  if (f.kind == FieldKind::Gamma)
    why = gammaHundredths(v, number);
  else if (wholeNumber(v, number))
    why.clear();
  if (why.empty() && !fieldAccepts(f, number)) why = "takes a number from ";
  if (!why.empty()) return why + allowedValues(f);
  putLe16(&block[f.offset], uint16_t(int16_t(number)));
  return {};
}

std::string assignText(const FieldDef& f, const std::string& value, CONFIGBLOCK& block) {
  std::string cp437;
  Unconvertible fault;
  if (!argumentToCp437(value, cp437, fault)) return "cannot take it: " + fault.describe();
  // The path is shown with its closing backslash, which the page adds itself.
  if (f.kind == FieldKind::Path && !cp437.empty() && cp437.back() == '\\') cp437.pop_back();
  if (int(cp437.size()) > f.width) return "is at most " + std::to_string(f.width) + " characters";
  if (cp437.empty() && f.kind == FieldKind::DriveMap) return "cannot be emptied";
  if (cp437.empty()) {
    // An empty text zero-fills all f.bytes bytes of the field rather than going through
    // enterFieldText.
    std::fill_n(block.begin() + long(f.offset), f.bytes, 0);
    return {};
  }
  if (enterFieldText(f, cp437, block) != EntryResult::Stored) return "was not taken";
  return {};
}

std::vector<Setting> allSettings() {
  std::vector<Setting> all;
  // The entries point into FIELDS and FORMATFIELDS, which must outlive the list since it is kept
  // for the whole run.
  all.reserve(FIELDS.size() + FORMATFIELDS.size());
  for (const FieldDef& f : FIELDS) all.push_back({&f, "run-time"});
  for (const FieldDef& f : FORMATFIELDS) all.push_back({&f, "format/process"});
  return all;
}

}  // namespace

const std::vector<Setting>& settings() {
  // Built on the first call only; later calls return the same vector, so pointers from findSetting
  // stay valid.
  static const std::vector<Setting> all = allSettings();
  return all;
}

const Setting* findSetting(std::string_view name) {
  // Exact, case-sensitive match in settings order; null for an unknown name.
  for (const Setting& s : settings())
    if (name == s.field->name) return &s;
  return nullptr;
}

std::vector<std::string> settingNames() {
  std::vector<std::string> names;
  for (const Setting& s : settings()) names.emplace_back(s.field->name);
  return names;
}

std::string settingValue(const FieldDef& f, const CONFIGBLOCK& block) {
  // Read up front for the choice, number and gamma kinds; the other kinds read their own bytes.
  uint16_t word = getLe16(&block[f.offset]);
  switch (f.kind) {
    case FieldKind::Colours: {
      if (const char* preset = presetName(f, block)) return preset;
      char buf[32];
      // A custom set prints as four two-digit hex attributes, such as 0x4e,0x70,0x4f,0x47, which
      // assignColours reads back unchanged.
      std::snprintf(buf, sizeof buf, "0x%02x,0x%02x,0x%02x,0x%02x", block[f.offset],
                    block[f.offset + 1], block[f.offset + 2], block[f.offset + 3]);
      return buf;
    }
    case FieldKind::Flag: return flagWords(f)[flagIsOn(f, block) ? 1 : 0];
    case FieldKind::Choice: {
      const Choice* c = storedChoice(f, block);
      // A value outside the choices prints as its signed number, which assignChoice can take back
      // as a whole number.
      return c != nullptr ? c->name : std::to_string(int16_t(word));
    }
    case FieldKind::Number:
      // The same word 0xffff shows as 65535 for an unsigned field and as -1 otherwise.
      return f.show == NumberShow::Unsigned ? std::to_string(word) : std::to_string(int16_t(word));
    case FieldKind::Gamma: return gammaText(int16_t(word));
    case FieldKind::Path:
    case FieldKind::DriveMap: return std::string(fieldStoredText(f, block));
  }
  return {};
}

std::string settingJson(const FieldDef& f, const CONFIGBLOCK& block) {
  std::string value = settingValue(f, block);
  switch (f.kind) {
    case FieldKind::Flag:
      // A boolean switch becomes JSON true or false by whether its shown word is positive; named
      // switches stay strings.
      if (isBoolean(f)) return isPositive(value) ? "true" : "false";
      return jsonString(value);
    // A known choice is a JSON string; an out-of-set value is its bare number.
    case FieldKind::Choice: return storedChoice(f, block) != nullptr ? jsonString(value) : value;
    case FieldKind::Number:
    case FieldKind::Gamma: return value;
    case FieldKind::Colours: return jsonString(value);
    case FieldKind::Path:
    // Texts are stored in code page 437, so they are converted for JSON rather than quoted as they
    // stand.
    case FieldKind::DriveMap: return jsonCp437(value);
  }
  return "null";
}

std::string allowedValues(const FieldDef& f) {
  switch (f.kind) {
    case FieldKind::Colours:
      return "colour, monochrome, or the four attributes NORMAL,INVERSE,BRIGHT,DIM (0 to 255 "
             "each, such as 0x4e,0x70,0x4f,0x47)";
    case FieldKind::Flag: {
      auto w = shownWords(f);
      // For a boolean this reads, for example, "on or off (also true/false, 1/0)".
      return w[0] + " or " + w[1] + (isBoolean(f) ? " (also true/false, 1/0)" : "");
    }
    case FieldKind::Choice: {
      std::string s;
      for (const Choice& c : f.choices) s += (s.empty() ? "" : ", ") + std::string(c.name);
      return s;
    }
    case FieldKind::Number:
      return std::to_string(f.low) + " to " + std::to_string(f.high) +
             (f.minusOne ? ", or -1" : "");
    case FieldKind::Gamma: return gammaText(f.low) + " to " + gammaText(f.high);
    case FieldKind::Path:
      return "a directory of at most " + std::to_string(f.width) +
             " characters (a closing backslash is added; empty: the current directory)";
    case FieldKind::DriveMap:
      return "at most " + std::to_string(f.width) + " characters, stored in capitals";
  }
  return {};
}

std::vector<std::string> valueWords(const FieldDef& f) {
  switch (f.kind) {
    // Only the two preset names are offered for completion; "color" is accepted but not offered.
    case FieldKind::Colours: return {PRESETNAMES.begin(), PRESETNAMES.end()};
    case FieldKind::Flag: {
      auto w = shownWords(f);
      return {w[0], w[1]};
    }
    case FieldKind::Choice: {
      std::vector<std::string> names;
      for (const Choice& c : f.choices) names.emplace_back(c.name);
      return names;
    }
    default: return {};
  }
}

std::string assignSetting(const FieldDef& f, const std::string& value, CONFIGBLOCK& block) {
  // What `config show` printed for this block is taken as it stands, even a stored value
  // that the page itself could not produce.
  std::string asTyped;
  Unconvertible fault;
  // The comparison is made on the code page 437 form that settingValue produces; a value that
  // cannot be converted simply skips this shortcut and is parsed below.
  if (argumentToCp437(value, asTyped, fault) && asTyped == settingValue(f, block)) return {};
  // Names and words are matched lowered and trimmed; numbers and texts below get the value exactly
  // as typed.
  std::string v = lower(trim(value));
  switch (f.kind) {
    case FieldKind::Colours: return assignColours(f, v, block);
    case FieldKind::Flag: return assignFlag(f, v, block);
    case FieldKind::Choice: return assignChoice(f, v, block);
    // A number is taken exactly as written: " 1.2" is as malformed as "1,2".
    case FieldKind::Number:
    case FieldKind::Gamma: return assignNumber(f, value, block);
    case FieldKind::Path:
    case FieldKind::DriveMap: return assignText(f, value, block);
  }
  // Reached only for a kind outside the cases above.
  return "cannot be set";
}

std::string settingsHelp() {
  std::string s = "Settings and their values:\n";
  for (const Setting& setting : settings()) {
    std::string name = "  ";
    name.append(setting.field->name);
    // Pads the name column to 28 characters, or leaves two spaces after a longer name, so every
    // description starts in the same column.
    name.resize(std::max<std::size_t>(name.size() + 2, 28), ' ');
    s += wrapped(name, allowedValues(*setting.field), 28);
  }
  return s;
}

}  // namespace tov::tool
