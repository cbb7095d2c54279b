/*
 * Helpers that run one settings page straight from a test, and the shared check for table-driven
 * field cases. A Page value selects both the field table and the page routine. entry, chars and
 * repeat build key scripts. pad and fieldRow build the 80-column rows the screen frames are
 * compared with. currentField reads the highlight back from a frame. checkFieldCase ties these
 * together: it writes the stored value into a demo block with writeValue, copies that block into
 * THECONFIG, queues Down presses, the case's keys and F10, and runs the page. It then compares the
 * stored value, the drawn row, the bell count and every byte outside the field. layoutOwnedBits
 * gives a map of owned bits built from block offsets alone, without the field tables, so tests can
 * check the tables against it.
 */
#include "pagetest.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/bytes.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "pages/formats.h"
#include "pages/runtime.h"

namespace tov::test {

// Any value other than Runtime is named as the format page.
const char* pageName(Page page) { return page == Page::Runtime ? "runtime" : "formats"; }

std::span<const FieldDef> pageFields(Page page) {
  if (page == Page::Runtime) return FIELDS;
  return FORMATFIELDS;
}

void runPage(Page page) {
  if (page == Page::Runtime)
    EDITRUNTIME();
  else
    EDITFORMATS();
}

std::vector<KEYCODE> chars(std::string_view text) {
  std::vector<KEYCODE> keys;
  // Casting through uint8_t turns bytes above 0x7F into key codes 128 to 255 instead of negative
  // numbers.
  for (char c : text) keys.push_back(KEYCODE(uint8_t(c)));
  return keys;
}

std::vector<KEYCODE> entry(std::string_view text) {
  std::vector<KEYCODE> keys = {key::Enter, key::Esc};
  for (KEYCODE k : chars(text)) keys.push_back(k);
  keys.push_back(key::Enter);
  return keys;
}

std::vector<KEYCODE> repeat(KEYCODE k, int times) {
  return std::vector<KEYCODE>(std::size_t(times), k);
}

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string fieldRow(std::string_view label, std::string_view value) {
  return pad("   " + std::string(label) + std::string(value));
}

int currentField(const Frame& frame, Page page) {
  auto fields = pageFields(page);
  int found = -1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (frame.attr(fields[i].column, fields[i].row) != 112) continue;
    // -2 if two labels are highlighted, -1 if none is, so a test expecting one valid index fails
    // in both cases.
    if (found >= 0) return -2;  // two highlighted fields
    found = int(i);
  }
  return found;
}

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// A word is stored little-endian. Text is copied up to the field's width and NUL-terminated only
// if it is shorter. The colour set is a fixed run of bytes and never gets a terminator.
void writeValue(const FieldDef& field, const Value& value, CONFIGBLOCK& block) {
  if (value.isWord) {
    putLe16(&block[field.offset], value.word);
    return;
  }
  std::size_t n = std::min(value.bytes.size(), field.bytes);
  std::memcpy(&block[field.offset], value.bytes.data(), n);
  if (n < field.bytes && field.kind != FieldKind::Colours) block[field.offset + n] = 0;
}

std::string readText(const FieldDef& field, const CONFIGBLOCK& block) {
  const char* start = reinterpret_cast<const char*>(&block[field.offset]);
  // A colour set is read as all of its bytes, zeros included. Other text stops at the first NUL,
  // or at the field width if there is none.
  if (field.kind == FieldKind::Colours) return std::string(start, field.bytes);
  return std::string(start, strnlen(start, field.bytes));
}

void checkFieldCase(Page page, const FieldCase& c) {
  Session s;
  const FieldDef& field = pageFields(page)[std::size_t(c.field)];
  CONFIGBLOCK start = fixtures::demoBlock();
  writeValue(field, c.stored, start);
  THECONFIG = start;
  // A page always opens on field 0, so field-index Down presses reach the field.
  for (int i = 0; i < c.field; ++i) s.keys.push(key::Down);
  for (KEYCODE k : c.keys) s.keys.push(k);
  s.keys.push(key::F10);

  runPage(page);

  // An empty key queue shows the page consumed the whole script and did not end before F10.
  EXPECT_TRUE(s.keys.keys.empty());
  if (c.expected.isWord)
    EXPECT_EQ(getLe16(&THECONFIG[field.offset]), c.expected.word);
  else
    EXPECT_EQ(readText(field, THECONFIG), c.expected.bytes);
  const Frame& f = s.keys.lastFrame();
  EXPECT_EQ(f.row(field.row), fieldRow(fieldLabel(field), c.shown));
  EXPECT_EQ(s.keys.bells, c.bell ? 1 : 0);
  // Bytes inside the field's range may change; every byte outside it must still match the starting
  // block.
  for (std::size_t i = 0; i < BLOCKSIZE; ++i) {
    if (i >= field.offset && i < field.offset + field.bytes) continue;
    EXPECT_EQ(THECONFIG[i], start[i]) << "byte " << i << " is not this field's";
  }
}

// whole marks an inclusive byte range. bits(at, m) marks a little-endian word mask, putting the
// low byte at at and the high byte at at + 1. For example, bits(40, 0x0048) marks the TIFF
// expansion bit 0x40 and the grey-scale bit 0x08 in byte 40 and nothing in byte 41.
CONFIGBLOCK layoutOwnedBits() {
  CONFIGBLOCK mask{};
  auto whole = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i <= to; ++i) mask[i] = 0xFF;
  };
  auto bits = [&](std::size_t at, uint16_t m) {
    mask[at] |= uint8_t(m);
    mask[at + 1] |= uint8_t(m >> 8);
  };
  whole(10, 19);  // printer port, the four attributes, memory and display type
  whole(24, 27);  // memory overhead, colour PostScript
  // Five bits of one shared word: the print filename, date, size, colour and resolution switches.
  bits(30, 0x001F);
  whole(32, 35);  // print dither, PostScript orientation
  bits(36, 0x0001);
  bits(38, 0x0001);
  bits(40, 0x0048);
  bits(42, 0x0010);
  bits(44, 0x0080);
  bits(46, 0x1000);
  bits(48, 0x2000);
  whole(50, 59);  // halftone, dither, JPEG quality
  bits(60, 0x0001);
  bits(62, 0x0001);
  whole(64, 67);  // TIFF compression, gamma
  bits(68, 0x0001);
  bits(70, 0x0001);
  whole(72, 81);  // catalog sizes, dither catalogs
  bits(82, 0x0001);
  whole(86, 87);  // maximum view resolution
  bits(88, 0x0001);
  whole(90, 91);  // PNG compression
  bits(92, 0x0001);
  whole(94, 200);  // drive map, application path
  return mask;
}

}  // namespace tov::test
