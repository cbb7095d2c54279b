#include "pages/fieldvalues.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/texts.h"

namespace tov {
namespace {

// A field's bytes lie inside the block: the tables are ours, so an offset past it is a bug.
uint16_t wordAt(const CONFIGBLOCK& block, std::size_t offset) {
  assert(offset + 2 <= BLOCKSIZE);
  return getLe16(&block[offset]);
}
void setWordAt(CONFIGBLOCK& block, std::size_t offset, uint16_t v) {
  assert(offset + 2 <= BLOCKSIZE);
  putLe16(&block[offset], v);
}

std::array<uint8_t, 4> attributesAt(const CONFIGBLOCK& block, std::size_t offset) {
  assert(offset + 4 <= BLOCKSIZE);
  return {block[offset], block[offset + 1], block[offset + 2], block[offset + 3]};
}

// The text and its NUL, never past the field; the bytes behind the NUL stay as they were.
bool storeText(CONFIGBLOCK& block, const FieldDef& f, std::string_view text) {
  assert(f.offset + f.bytes <= BLOCKSIZE);
  if (text.size() >= f.bytes) return false;
  std::copy(text.begin(), text.end(), block.begin() + std::ptrdiff_t(f.offset));
  block[f.offset + text.size()] = 0;
  return true;
}

// Only the letters a to z: the application reads these names with the PC's character
// set, in which other bytes are not letters to be changed.
std::string upperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string format(const char* fmt, int a) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, fmt, a);
  return buffer;
}

const Choice* findChoice(const FieldDef& f, uint16_t word) {
  auto it = std::find_if(f.choices.begin(), f.choices.end(),
                         [word](const Choice& c) { return uint16_t(c.value) == word; });
  return it == f.choices.end() ? nullptr : &*it;
}

// atoi's reading (leading white space, a sign, digits up to the first other character, no
// digits giving 0) without its undefined overflow: far too large numbers saturate and are
// then refused like any other value out of range.
long wholeNumber(std::string_view typed) {
  std::string text(typed);
  return std::strtol(text.c_str(), nullptr, 10);
}

// atof's reading (leading white space, a sign, digits with a point and an exponent, up to
// the first other character, nothing readable giving 0) with a point for the decimals in
// every locale: strtod follows LC_NUMERIC and would stop at the point under a comma-decimal
// locale, taking 1.50 for 1. Read by hand, since not every C++ library has from_chars for
// floating point. The digits are gathered as a whole number and scaled once, so a typed
// value is the nearest double to it, as strtod gives.
double decimalNumber(std::string_view typed) {
  std::size_t at = 0;
  auto digitAt = [&typed](std::size_t i) {
    return i < typed.size() && typed[i] >= '0' && typed[i] <= '9';
  };
  while (at < typed.size() && (typed[at] == ' ' || (typed[at] >= '\t' && typed[at] <= '\r'))) ++at;
  bool negative = at < typed.size() && typed[at] == '-';
  if (at < typed.size() && (typed[at] == '-' || typed[at] == '+')) ++at;
  double digits = 0;
  int scale = 0;
  bool any = false;
  for (; digitAt(at); ++at, any = true) digits = digits * 10 + (typed[at] - '0');
  if (at < typed.size() && typed[at] == '.')
    for (++at; digitAt(at); ++at, any = true, --scale) digits = digits * 10 + (typed[at] - '0');
  if (!any) return 0;
  if (at < typed.size() && (typed[at] == 'e' || typed[at] == 'E')) {
    std::size_t e = at + 1;
    bool below = e < typed.size() && typed[e] == '-';
    if (e < typed.size() && (typed[e] == '-' || typed[e] == '+')) ++e;
    int exponent = 0;
    for (; digitAt(e); ++e) exponent = std::min(exponent * 10 + (typed[e] - '0'), 100000);
    scale += below ? -exponent : exponent;
  }
  double value = scale >= 0 ? digits * std::pow(10.0, scale) : digits / std::pow(10.0, -scale);
  return negative ? -value : value;
}

// atof's reading, in hundredths, truncated toward zero. Typed decimals are seldom exact in
// binary (1.15 is 114.999... hundredths), so the product is settled to a thousandth of a
// hundredth before it is truncated: the user gets the value they typed, not one below.
// Nothing that is not a finite number of sensible size reaches the conversion to an
// integer.
bool hundredths(std::string_view typed, long& out) {
  double scaled = decimalNumber(typed) * 100.0;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9) return false;
  out = std::lround(scaled * 1000.0) / 1000;
  return true;
}

EntryResult storeNumber(const FieldDef& f, CONFIGBLOCK& block, long value) {
  if (!fieldAccepts(f, value)) return EntryResult::Refused;
  setWordAt(block, f.offset, uint16_t(int16_t(value)));
  return EntryResult::Stored;
}

}  // namespace

std::string gammaText(int hundredths) {
  // Written by hand rather than with printf's %d.%02d, which gives -1.-5 for -105 and
  // would follow no locale but is one more thing to check; the sign stands in front.
  unsigned magnitude = unsigned(hundredths < 0 ? -hundredths : hundredths);
  std::array<char, 16> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude / 100).ptr;
  std::string text = hundredths < 0 ? "-" : "";
  text.append(digits.data(), end).append(".");
  text += char('0' + magnitude % 100 / 10);
  text += char('0' + magnitude % 10);
  return text;
}

// A block from elsewhere may fill the field to its end without a NUL; reading stops at the
// field's edge all the same.
std::string_view fieldStoredText(const FieldDef& f, const CONFIGBLOCK& block) {
  assert(f.offset + f.bytes <= BLOCKSIZE);
  const char* start = reinterpret_cast<const char*>(&block[f.offset]);
  return std::string_view(start, strnlen(start, f.bytes));
}

std::string pageText(PageText text) {
  if (text.slot >= 0) return slotText(text.slot);
  return text.literal != nullptr ? text.literal : "";
}

std::string fieldLabel(const FieldDef& f) { return pageText(f.label); }

std::string fieldValueText(const FieldDef& f, const CONFIGBLOCK& block) {
  uint16_t word = f.bytes >= 2 ? wordAt(block, f.offset) : 0;
  switch (f.kind) {
    case FieldKind::Colours: {
      auto attributes = attributesAt(block, f.offset);
      if (attributes == COLOURPRESET) return pageText(f.texts[0]);
      if (attributes == MONOPRESET) return pageText(f.texts[1]);
      return pageText(f.texts[2]);
    }
    case FieldKind::Choice: {
      const Choice* c = findChoice(f, word);
      return c != nullptr ? c->text : "";
    }
    case FieldKind::Flag: {
      bool on = f.shownBy == FlagTest::Word ? word != 0 : (word & f.bit) != 0;
      return pageText(f.texts[on ? 1 : 0]);
    }
    case FieldKind::Number:
      if (f.show == NumberShow::Unsigned) return format(" %u", word);
      return format(" %d", int16_t(word));
    // Built by append: GCC 12 misreads "literal" + std::string as an overlapping copy.
    case FieldKind::Gamma: return std::string(" ").append(gammaText(int16_t(word))).append("    ");
    case FieldKind::Path:
    case FieldKind::DriveMap: return std::string(" ").append(fieldStoredText(f, block));
  }
  return {};
}

bool isTyped(const FieldDef& f) {
  switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::Gamma:
    case FieldKind::Path:
    case FieldKind::DriveMap: return true;
    default: return false;
  }
}

void stepField(const FieldDef& f, CONFIGBLOCK& block) {
  switch (f.kind) {
    case FieldKind::Colours: {
      // From the colour preset to monochrome; from monochrome or a custom set (which is
      // lost) to colour.
      const auto& next = attributesAt(block, f.offset) == COLOURPRESET ? MONOPRESET : COLOURPRESET;
      std::copy(next.begin(), next.end(), block.begin() + std::ptrdiff_t(f.offset));
      return;
    }
    case FieldKind::Choice: {
      if (f.choices.empty()) return;
      uint16_t word = wordAt(block, f.offset);
      if (f.rule == ChoiceRule::Step) {
        // A value outside the list climbs toward it one step at a time.
        int next = int(int16_t(word)) + 1;
        if (next > f.choices.back().value) next = f.choices.front().value;
        setWordAt(block, f.offset, uint16_t(int16_t(next)));
        return;
      }
      const Choice* c = findChoice(f, word);
      if (c == nullptr) return;  // a value the page does not know stays as it is
      const Choice* next = c + 1 == f.choices.data() + f.choices.size() ? f.choices.data() : c + 1;
      setWordAt(block, f.offset, uint16_t(next->value));
      return;
    }
    case FieldKind::Flag:
      setWordAt(block, f.offset, uint16_t(wordAt(block, f.offset) ^ f.bit));
      return;
    default: return;
  }
}

std::string fieldEntryText(const FieldDef& f, const CONFIGBLOCK& block) {
  switch (f.kind) {
    case FieldKind::Number: return format("%d", int16_t(wordAt(block, f.offset)));
    case FieldKind::Gamma: return gammaText(int16_t(wordAt(block, f.offset)));
    case FieldKind::Path:
    case FieldKind::DriveMap: return std::string(fieldStoredText(f, block));
    default: return {};
  }
}

bool fieldAccepts(const FieldDef& f, long value) {
  switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::Gamma:
      return (value >= f.low && value <= f.high) || (f.minusOne && value == -1);
    case FieldKind::Choice:
      return std::any_of(f.choices.begin(), f.choices.end(),
                         [value](const Choice& c) { return c.value == value; });
    default: return false;
  }
}

EntryResult enterFieldText(const FieldDef& f, std::string_view typed, CONFIGBLOCK& block) {
  if (!isTyped(f) || typed.size() > std::size_t(std::max<int16_t>(f.width, 0)) ||
      typed.find('\0') != std::string_view::npos)
    return EntryResult::Refused;
  switch (f.kind) {
    case FieldKind::Number:
      if (typed.empty()) return EntryResult::Unchanged;
      return storeNumber(f, block, wholeNumber(typed));
    case FieldKind::Gamma: {
      if (typed.empty()) return EntryResult::Unchanged;
      long value = 0;
      if (!hundredths(typed, value)) return EntryResult::Refused;
      return storeNumber(f, block, value);
    }
    case FieldKind::Path: {
      // An empty entry empties the path; the page puts the current directory back in
      // the next time it opens.
      std::string path = upperCase(typed);
      if (!path.empty() && path.back() != '\\') path += '\\';
      return storeText(block, f, path) ? EntryResult::Stored : EntryResult::Refused;
    }
    case FieldKind::DriveMap:
      if (typed.empty()) return EntryResult::Unchanged;
      return storeText(block, f, upperCase(typed)) ? EntryResult::Stored : EntryResult::Refused;
    default: return EntryResult::Refused;
  }
}

CONFIGBLOCK ownedBits(const FieldDef& f) {
  CONFIGBLOCK mask{};
  if (f.kind == FieldKind::Flag) {
    mask[f.offset] = uint8_t(f.bit);
    mask[f.offset + 1] = uint8_t(f.bit >> 8);
    return mask;
  }
  std::fill_n(mask.begin() + std::ptrdiff_t(f.offset), f.bytes, uint8_t(0xFF));
  return mask;
}

}  // namespace tov
