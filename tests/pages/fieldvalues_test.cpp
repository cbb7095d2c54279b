// The field tables and their screen-free rules, as a program without the screen sees
// them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/bytes.h"
#include "core/texts.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"
#include "pagetest.h"

namespace tov::test {
namespace {

// Checks both pages at once. Field i of a page sits on screen row i + 2 at column 4, and its
// editor opens at column 32. Every name must be non-empty and unique across both pages, so the
// insert into the set fails on a duplicate and names it.
TEST(FieldTables, EveryFieldOnItsRowWithAUniqueName) {
  std::set<std::string> names;
  for (Page page : {Page::Runtime, Page::Formats}) {
    auto fields = pageFields(page);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].column, 4);
      EXPECT_EQ(fields[i].row, int(i) + 2);
      EXPECT_EQ(entryColumn(fields[i]), 32);
      EXPECT_FALSE(std::string(fields[i].name).empty());
      EXPECT_TRUE(names.insert(fields[i].name).second) << fields[i].name;
    }
  }
  // There are 44 names: the 21 run-time fields plus the 23 format fields that layout_test draws,
  // one row each.
  EXPECT_EQ(names.size(), 44u);
}

// Together the fields own exactly what the block's layout gives them, each bit once.
TEST(FieldTables, OwnTheLayoutsBitsEachOnce) {
  // all holds the union so far. Each field's bits are tested against it before they are OR-ed in,
  // so an overlap fails on the second field that claims the byte.
  CONFIGBLOCK all{};
  for (Page page : {Page::Runtime, Page::Formats})
    for (const FieldDef& f : pageFields(page)) {
      CONFIGBLOCK mine = ownedBits(f);
      for (std::size_t i = 0; i < BLOCKSIZE; ++i) {
        ASSERT_EQ(all[i] & mine[i], 0) << f.name << " shares byte " << i;
        all[i] |= mine[i];
      }
    }
  // The union must match the offset-built mask exactly, so a layout bit that no field claims fails
  // here, and so does a field that claims a bit the layout does not list.
  EXPECT_EQ(all, layoutOwnedBits());
}

// Labels 0 to 8 of the format page are text slots; the others are built in.
TEST(FieldTables, ReplacedLabelsComeFromTheirSlots) {
  Session s;
  // FIELDSLABEL + 20 is the slot behind run-time field 20, the drive map. snprintf keeps the write
  // within FIXEDSLOTSIZE.
  std::snprintf(INSTEXTOBJECT[FIELDSLABEL + 20].text, FIXEDSLOTSIZE, "%s", "Drives:");
  std::snprintf(INSTEXTOBJECT[FORMATFIELDSLABEL + 8].text, FIXEDSLOTSIZE, "%s", "TARGA:");
  EXPECT_EQ(fieldLabel(FIELDS[20]), "Drives:");
  EXPECT_EQ(fieldLabel(FORMATFIELDS[8]), "TARGA:");
  // Format field 9 is past the slotted labels 0 to 8, so its built-in label comes back unchanged.
  EXPECT_EQ(fieldLabel(FORMATFIELDS[9]), " Print halftone brightness:");
}

// Searches the run-time fields first, then the format fields. An unknown name throws, so a
// misspelt case fails loudly instead of testing some other field.
const FieldDef& named(const std::string& name) {
  for (Page page : {Page::Runtime, Page::Formats})
    for (const FieldDef& f : pageFields(page)) {
      if (name == f.name) return f;
    }
  throw std::runtime_error("no field " + name);
}

struct EntryCase {
  const char* field;
  const char* typed;
  EntryResult result;
};
// Lets gtest print a case as the field name and the typed text in failure messages.
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.field << " <- \"" << c.typed << "\"";
}

// Exactly 48 characters, the most the path field takes. It is a static string, so the c_str()
// pointer kept in the case table stays valid for the whole run.
const std::string PATH48(48, 'p');

class TypedEntry : public testing::TestWithParam<EntryCase> {};

// What the page's editor could never hand over is refused all the same.
TEST_P(TypedEntry, IsTakenOrRefusedWithoutTouchingOtherBytes) {
  const EntryCase& c = GetParam();
  const FieldDef& f = named(c.field);
  CONFIGBLOCK block = fixtures::demoBlock();
  CONFIGBLOCK before = block;
  EXPECT_EQ(enterFieldText(f, c.typed, block), c.result);
  CONFIGBLOCK mine = ownedBits(f);
  // XOR marks every changed bit; masking with ~mine keeps only changes outside the field, and
  // those must be zero even when the entry is stored.
  for (std::size_t i = 0; i < BLOCKSIZE; ++i) ASSERT_EQ((block[i] ^ before[i]) & ~mine[i], 0);
  // An entry that is not stored must leave the block identical, including the field's own bits.
  if (c.result != EntryResult::Stored) {
    EXPECT_EQ(block, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, TypedEntry,
    testing::Values(EntryCase{"memory-overhead", "128", EntryResult::Stored},
                    EntryCase{"memory-overhead", "99999999999999999999", EntryResult::Refused},
                    EntryCase{"display-gamma", "1e308", EntryResult::Refused},
                    EntryCase{"display-gamma", "-inf", EntryResult::Refused},
                    EntryCase{"application-path", PATH48.c_str(), EntryResult::Stored},
                    EntryCase{"application-path",
                              "this one is far too long for the forty-eight places",
                              EntryResult::Refused},
                    EntryCase{"drive-map", "abcdefghijklmnopqrstuvwxyz!", EntryResult::Refused},
                    EntryCase{"display-type", "2", EntryResult::Refused},
                    EntryCase{"gif-type", "", EntryResult::Refused}));

// The typed number (four places at most) is read as atof reads it, with a point in every
// locale: white space before it, a sign, an exponent, and whatever follows it ignored.
TEST(FieldValues, AGammaIsReadAsAtofReadsIt) {
  // Each pair is the typed text and the two-decimal text fieldEntryText then gives. For example,
  // "5e-1" is read as 0.5 and shown as "0.50", and in "1.5x" the trailing x is ignored, giving
  // "1.50".
  const std::pair<const char*, const char*> cases[] = {{"5e-1", "0.50"}, {" 1.5", "1.50"},
                                                       {"1.5x", "1.50"}, {"+0.8", "0.80"},
                                                       {"1.", "1.00"},   {"2E0", "2.00"}};
  for (const auto& [typed, shown] : cases) {
    // A fresh demo block for each pair, so no case depends on the gamma stored by the one before
    // it.
    CONFIGBLOCK block = fixtures::demoBlock();
    EXPECT_EQ(enterFieldText(named("display-gamma"), typed, block), EntryResult::Stored) << typed;
    EXPECT_EQ(fieldEntryText(named("display-gamma"), block), shown) << typed;
  }
}

TEST(FieldValues, ShownWithoutAScreen) {
  CONFIGBLOCK block = fixtures::demoBlock();
  EXPECT_EQ(fieldValueText(named("display-type"), block), " VGA                ");
  // Word 4 has no name in the display-type list, so the value text is empty rather than a stale or
  // guessed name.
  putLe16(&block[cfg::DISPLAYTYPE], 4);
  EXPECT_EQ(fieldValueText(named("display-type"), block), "");
  EXPECT_EQ(fieldValueText(named("tiff-compression"), block), " LZW LZW NONE    ");
  // The demo block holds gamma as the word 105, which is shown as "1.05".
  EXPECT_EQ(fieldEntryText(named("display-gamma"), block), "1.05");
  // The accept test uses the field's range rules. -1 is a legal JPEG quality, but memory overhead
  // must be 16 to 256. Display type takes 255, which is SVGA, but not 4, which has no name.
  EXPECT_TRUE(fieldAccepts(named("jpeg-quality"), -1));
  EXPECT_FALSE(fieldAccepts(named("memory-overhead"), -1));
  EXPECT_TRUE(fieldAccepts(named("display-type"), 255));
  EXPECT_FALSE(fieldAccepts(named("display-type"), 4));
}

}  // namespace
}  // namespace tov::test
