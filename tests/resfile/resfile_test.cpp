// Opening, walking, reading and adding resources.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "rftest.h"

namespace tov::test {
namespace {

// Counts the entries under /proc/self/fd. The iterator's own descriptor is counted the same way in
// both calls, so a before/after comparison cancels it.
std::size_t openDescriptors() {
  return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                   std::filesystem::directory_iterator()));
}

struct OpenCase {
  const char* name;
  Bytes (*bytes)();
  bool opens;
};

// Takes an empty resource file and overwrites its first 8 bytes with signature. The resize then
// cuts it or pads it with zeros: header("MERORSRC", 74) ends one byte short of a 75-byte header.
Bytes header(const char* signature, std::size_t length) {
  Bytes b = fixtures::makeResourceFile({});
  std::memcpy(b.data(), signature, 8);
  b.resize(length);
  return b;
}

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

const OpenCase OPENS[] = {
    {"empty_file", [] { return Bytes{}; }, false},
    {"signature_only", [] { return header("MERORSRC", 8); }, false},
    {"one_byte_short_of_a_header", [] { return header("MERORSRC", 74); }, false},
    {"bad_signature", [] { return header("MERORSRX", 75); }, false},
    {"signature_in_lower_case", [] { return header("merorsrc", 75); }, false},
    {"header_alone", [] { return header("MERORSRC", 75); }, true},
    {"with_resources",
     [] {
       return fixtures::makeResourceFile({{"TEXT", 1, {1, 2}}});
     },
     true},
};

class Opens : public testing::TestWithParam<OpenCase> {};

TEST_P(Opens, OnlyAWholeHeaderWithTheSignatureAndNoHandleLeftBehind) {
  // The count is taken outside the scope of OpenResourceFile. Both a refused open and the close
  // when the object goes away must leave the descriptor count as it was.
  std::size_t before = openDescriptors();
  {
    OpenResourceFile file(GetParam().bytes());
    EXPECT_EQ(file.handle > 0, GetParam().opens);
    if (file.handle > 0) {
      EXPECT_EQ(DTELL(file.handle), RFHEADERSIZE);
    }
  }
  EXPECT_EQ(openDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(ResFile, Opens, testing::ValuesIn(OPENS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResFile, MissingAndReadOnlyFilesDoNotOpen) {
  TempDir dir;
  EXPECT_EQ(OPENRF((dir / "NONE.RES").c_str()), 0);
  auto path = dir / "RO.RES";
  fixtures::writeFile(path, fixtures::makeResourceFile({}));
  chmod(path.c_str(), 0444);
  EXPECT_EQ(OPENRF(path.c_str()), 0);
}

TEST(ResFile, HeaderIsReadWithItsReservedBytesAndCount) {
  OpenResourceFile file(fixtures::makeResourceFile({{"TEXT", 1, {}}, {"GRAF", 2, {}}}));
  ASSERT_GT(file.handle, 0);
  RFHEADER h{};
  // Offsets 8 to 72 are the 65 reserved bytes and must come back unchanged. The count follows
  // them, at 73.
  ASSERT_EQ(GETINFORF(&h, file.handle), 1);
  EXPECT_EQ(std::memcmp(h.signature, "MERORSRC", 8), 0);
  EXPECT_EQ(0, std::memcmp(h.reserved, file.bytes().data() + 8, 65));
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(DTELL(file.handle), RFHEADERSIZE);
}

TEST(ResFile, AnEmptyFileFindsNothingAndTakesItsFirstResourceAt75) {
  OpenResourceFile file(fixtures::makeResourceFile({}));
  ASSERT_GT(file.handle, 0);
  RFENTRY e{};
  EXPECT_EQ(GETRF(file.handle, "TEXT", 0, &e), 0);
  EXPECT_EQ(GETNUMBEREDRF(file.handle, "TEXT", 0, &e), 0);
  int calls = 0;
  // With no resources the walk succeeds, returning 1, without calling the callback.
  EXPECT_EQ(GETALLRF(file.handle, [&](RFENTRY*, int, uint16_t) { return ++calls; }), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(DTELL(file.handle), RFHEADERSIZE);

  const uint8_t data[3] = {7, 8, 9};
  // The first resource goes straight after the header, and the file must equal one built with that
  // resource alone. Like the lookups, ADDRF leaves the position at the end of the header.
  ASSERT_EQ(ADDRF(file.handle, "GRAF", 5, 3, data), 1);
  EXPECT_EQ(DTELL(file.handle), RFHEADERSIZE);
  Bytes after = file.bytes();
  EXPECT_EQ(after, fixtures::makeResourceFile({{"GRAF", 5, {7, 8, 9}}}));
}

// The lookups on one file: types compared on 4 bytes and by case, numbers on 32 bits.
const std::vector<Resource> CHAIN = {
    {"TEXT", 1, filled(5, 1)}, {"GRAF", 0x00010001, filled(300, 2)},
    {"SCAN", 3, filled(0, 3)}, {"GRAF", 0x00020001, filled(7, 4)},
    {"TEXT", 1, filled(9, 5)}, {"text", 2, filled(4, 6)},
    {"AB", 9, filled(2, 7)},  // two letters, the rest of the type zeros
};

struct LookupCase {
  const char* name;
  const char* type;
  uint32_t number;
  // found indexes the first matching CHAIN entry; -1 means GETRF must return 0.
  int found;  // index in CHAIN, or -1
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase LOOKUPS[] = {
    {"first_of_two_with_the_same_type_and_number", "TEXT", 1, 0},
    {"number_with_high_half", "GRAF", 0x00010001, 1},
    {"other_high_half", "GRAF", 0x00020001, 3},
    {"only_the_low_half_matches", "GRAF", 1, -1},
    {"longer_type_name_counts_four_letters", "SCANNER", 3, 2},
    {"lower_case_type_is_another_type", "text", 1, -1},
    {"lower_case_type_found_as_itself", "text", 2, 5},
    {"upper_case_does_not_find_lower", "TEXT", 2, -1},
    {"short_type_name_matches_zero_padding", "AB", 9, 6},
    {"absent_number", "SCAN", 4, -1},
};

class Lookups : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookups, FindTheFirstMatchAndStandAtItsData) {
  const LookupCase& c = GetParam();
  OpenResourceFile file(fixtures::makeResourceFile(CHAIN, 40));
  ASSERT_GT(file.handle, 0);
  RFENTRY e{};
  ASSERT_EQ(GETRF(file.handle, c.type, c.number, &e), c.found >= 0 ? 1 : 0);
  if (c.found < 0) return;
  const Resource& r = CHAIN[std::size_t(c.found)];
  char type[4] = {};
  // The expected type is copied into a zeroed array, so "AB" compares as A, B, 0, 0. Longer names
  // such as "SCANNER" are cut to 4 letters.
  std::copy_n(r.type.data(), std::min<std::size_t>(4, r.type.size()), type);
  EXPECT_EQ(std::memcmp(e.type, type, 4), 0);
  EXPECT_EQ(e.number, r.number);
  EXPECT_EQ(e.size, r.data.size());
  // After a lookup the position stands 10 bytes past the start of the found entry, at its data.
  EXPECT_EQ(DTELL(file.handle), int32_t(entryOffset(CHAIN, std::size_t(c.found)) + 10));
  // The buffer is one byte longer and filled with 0xAA. A GETDATARF that stored more than e.size
  // bytes would change the last byte.
  Bytes data(e.size + 1, 0xAA);
  EXPECT_EQ(GETDATARF(data.data(), file.handle, e.size), 1);
  EXPECT_TRUE(std::equal(r.data.begin(), r.data.end(), data.begin()));
  EXPECT_EQ(data.back(), 0xAA);
}

INSTANTIATE_TEST_SUITE_P(ResFile, Lookups, testing::ValuesIn(LOOKUPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResFile, NumberedLookupCountsOnlyItsType) {
  OpenResourceFile file(fixtures::makeResourceFile(
      {{"AAAA", 10, {1}}, {"BBBB", 11, {2}}, {"AAAA", 12, {3}}, {"aaaa", 13, {4}}}));
  ASSERT_GT(file.handle, 0);
  struct {
    const char* type;
    uint16_t n;
    uint32_t number;  // 0: not found
  } cases[] = {{"AAAA", 0, 10}, {"AAAA", 1, 12}, {"AAAA", 2, 0}, {"BBBB", 0, 11},
               {"BBBB", 1, 0},  {"aaaa", 0, 13}, {"CCCC", 0, 0}};
  for (const auto& c : cases) {
    RFENTRY e{};
    // n counts only entries of the given type, compared by case: "AAAA" with n 1 skips BBBB and
    // gives 12. Each resource's one data byte is its number minus 9, so 12 reads 3. This proves
    // the position stood at that resource's data.
    int got = GETNUMBEREDRF(file.handle, c.type, c.n, &e);
    EXPECT_EQ(got, c.number != 0 ? 1 : 0) << c.type << " " << c.n;
    if (got) {
      EXPECT_EQ(e.number, c.number);
      uint8_t byte = 0;
      EXPECT_EQ(GETDATARF(&byte, file.handle, 1), 1);
      EXPECT_EQ(byte, uint8_t(c.number - 9));
    }
  }
}

TEST(ResFile, DataReadsContinueAndAShortOneKeepsWhatCame) {
  OpenResourceFile file(fixtures::makeResourceFile({{"PDRV", 1, filled(20, 9)}}));
  ASSERT_GT(file.handle, 0);
  RFENTRY e{};
  ASSERT_EQ(GETRF(file.handle, "PDRV", 1, &e), 1);
  Bytes head(8), rest(40, 0);
  EXPECT_EQ(GETDATARF(head.data(), file.handle, 8), 1);
  // Only 12 of the 40 bytes remain in the file, so the read answers 0 but still stores those 12.
  // rest[12] staying 0 shows nothing was stored past them.
  EXPECT_EQ(GETDATARF(rest.data(), file.handle, 40), 0);
  Bytes expected = filled(20, 9);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
  EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), rest.begin()));
  EXPECT_EQ(rest[12], 0);
}

TEST(ResFile, WalkVisitsEveryResourceWhateverTheCallbackDoesWithThePosition) {
  OpenResourceFile file(fixtures::makeResourceFile(CHAIN, 25));
  ASSERT_GT(file.handle, 0);
  std::vector<uint32_t> numbers;
  auto callback = [&](RFENTRY* e, int h, uint16_t index) {
    EXPECT_EQ(index, numbers.size());
    EXPECT_EQ(DTELL(h), int32_t(entryOffset(CHAIN, index) + 10));
    numbers.push_back(e->number);
    uint8_t two[2];
    // Every third callback reads data, the next one seeks to 3, and the next does nothing. The
    // walk must still hand each callback the position at its own data and visit all seven
    // resources in order.
    if (index % 3 == 0) GETDATARF(two, h, std::min<uint16_t>(2, e->size));
    if (index % 3 == 1) DSEEK(h, 3, 0);
    return 1;
  };
  EXPECT_EQ(GETALLRF(file.handle, callback), 1);
  ASSERT_EQ(numbers.size(), CHAIN.size());
  for (std::size_t i = 0; i < CHAIN.size(); ++i) EXPECT_EQ(numbers[i], CHAIN[i].number);
  // The walk ends at the end of the last resource, 25 stale bytes before the end of the file.
  EXPECT_EQ(DTELL(file.handle), int32_t(file.bytes().size() - 25));
}

TEST(ResFile, WalkStopsWhenTheCallbackSaysSo) {
  OpenResourceFile file(fixtures::makeResourceFile(CHAIN));
  ASSERT_GT(file.handle, 0);
  int calls = 0;
  // The comma expression counts the call, then answers false at index 2. So there are 3 calls and
  // the walk returns 0.
  EXPECT_EQ(GETALLRF(file.handle, [&](RFENTRY*, int, uint16_t i) { return ++calls, i != 2; }), 0);
  EXPECT_EQ(calls, 3);
}

TEST(ResFile, ACountAboveTheResourcesPresentFailsAfterVisitingThem) {
  // The header counts 3 more resources than are present. The walk visits the 7 real ones and
  // fails, lookups find nothing, and ADDRF changes nothing.
  OpenResourceFile file(fixtures::makeResourceFile(CHAIN, 0, long(CHAIN.size() + 3)));
  ASSERT_GT(file.handle, 0);
  int calls = 0;
  EXPECT_EQ(GETALLRF(file.handle, [&](RFENTRY*, int, uint16_t) { return ++calls; }), 0);
  EXPECT_EQ(calls, int(CHAIN.size()));
  RFENTRY e{};
  EXPECT_EQ(GETRF(file.handle, "NONE", 0, &e), 0);
  EXPECT_EQ(GETNUMBEREDRF(file.handle, "TEXT", 2, &e), 0);
  Bytes before = file.bytes();
  EXPECT_EQ(ADDRF(file.handle, "NONE", 1, 1, "x"), 0);
  EXPECT_EQ(file.bytes(), before);
}

TEST(ResFile, AddLandsBehindTheCountedResourcesOverStaleBytes) {
  std::vector<Resource> two = {CHAIN[0], CHAIN[1]};
  OpenResourceFile file(fixtures::makeResourceFile(two, 500));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  Bytes data = filled(30, 77);
  ASSERT_EQ(ADDRF(file.handle, "TEXT", 1, uint16_t(data.size()), data.data()), 1);

  Bytes expected = before;
  std::size_t at = entryOffset(two, 2);
  Bytes added = fixtures::makeResourceFile({{"TEXT", 1, data}});
  // The new entry and data, everything past the 75-byte header of a one-resource file, land where
  // the counted resources end. They cover only part of the 500 stale bytes, the count becomes 3
  // and the length stays the same.
  std::copy(added.begin() + 75, added.end(), expected.begin() + long(at));
  putLe16(&expected[73], 3);
  EXPECT_EQ(file.bytes(), expected);  // reserved bytes and the rest of the stale tail kept

  // A duplicate: the lookup still finds the first one.
  RFENTRY e{};
  ASSERT_EQ(GETRF(file.handle, "TEXT", 1, &e), 1);
  // The first TEXT 1 is CHAIN[0], so its data sits right after the header and one entry.
  // GETNUMBEREDRF with n 1 reaches the added duplicate, size 30.
  EXPECT_EQ(DTELL(file.handle), int32_t(RFHEADERSIZE + RFENTRYSIZE));
  ASSERT_EQ(GETNUMBEREDRF(file.handle, "TEXT", 1, &e), 1);
  EXPECT_EQ(e.size, 30);
}

TEST(ResFile, AddRefusesTheNumberWithAllBitsSet) {
  OpenResourceFile file(fixtures::makeResourceFile({CHAIN[0]}, 20));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  // Only the all-ones number is refused; 0xFFFFFFFE is accepted.
  EXPECT_EQ(ADDRF(file.handle, "TEXT", 0xFFFFFFFF, 1, "x"), 0);
  EXPECT_EQ(file.bytes(), before);
  EXPECT_EQ(ADDRF(file.handle, "TEXT", 0xFFFFFFFE, 1, "x"), 1);
}

TEST(ResFile, AddToAFullFileChangesNothingInsteadOfWrappingTheCount) {
  // 0xFFFF entries fill the 16-bit count, so one more addition would wrap it. ADDRF returns 0
  // instead, and the last entry, index 0xFFFE, is still found.
  std::vector<Resource> many(0xFFFF, Resource{"TEXT", 0, {}});
  OpenResourceFile file(fixtures::makeResourceFile(many));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  EXPECT_EQ(ADDRF(file.handle, "GRAF", 1, 1, "x"), 0);
  EXPECT_EQ(file.bytes(), before);
  RFENTRY e{};
  EXPECT_EQ(GETNUMBEREDRF(file.handle, "TEXT", 0xFFFE, &e), 1);
}

// A look-up must not take a read it could not make for a resource that is not there.
struct FindCase {
  const char* name;
  Bytes file;
  int readFault;  // the read that fails, 0 for none
  Found found;
  uint16_t kept = 0;  // bytes the failing read still brings: a short read when above 0
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

const std::vector<Resource> THREE = {
    {"TEXT", 1, filled(40, 1)}, {"PDRV", 2, filled(40, 2)}, {"SCAN", 3, filled(40, 3)}};

class Finds : public testing::TestWithParam<FindCase> {};

TEST_P(Finds, TellFoundFromAbsentFromUnreadable) {
  OpenResourceFile file(GetParam().file);
  ASSERT_GT(file.handle, 0);
  if (GetParam().readFault) injectReadFault(GetParam().readFault, GetParam().kept);
  RFENTRY e{};
  // findRF keeps three answers apart: found, absent, and a read that failed or came back short.
  EXPECT_EQ(findRF(file.handle, "GRAF", 255, &e), GetParam().found);
  // GETRF keeps its two answers.
  clearFileFaults();
  if (GetParam().readFault) injectReadFault(GetParam().readFault, GetParam().kept);
  EXPECT_EQ(GETRF(file.handle, "GRAF", 255, &e), GetParam().found == Found::Yes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ResFile, Finds,
    testing::Values(
        FindCase{"present", fixtures::makeResourceFile({THREE[0], {"GRAF", 255, {1}}}), 0,
                 Found::Yes},
        FindCase{"absent", fixtures::makeResourceFile(THREE), 0, Found::No},
        FindCase{"count_beyond_the_file", fixtures::makeResourceFile(THREE, 0, 4), 0,
                 Found::Unreadable},
        FindCase{"header_read_fails", fixtures::makeResourceFile(THREE), 1, Found::Unreadable},
        FindCase{"entry_read_fails", fixtures::makeResourceFile(THREE), 3, Found::Unreadable},
        FindCase{"entry_read_short", fixtures::makeResourceFile(THREE), 4, Found::Unreadable, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Each operation starts from the file as it is: what was read ahead for the one before
// does not hide a change another program made in between.
TEST(ResFile, EachOperationReadsTheFileAfresh) {
  OpenResourceFile file(fixtures::makeResourceFile(THREE));
  ASSERT_GT(file.handle, 0);
  RFENTRY e{};
  ASSERT_EQ(GETRF(file.handle, "PDRV", 2, &e), 1);
  Bytes changed = fixtures::makeResourceFile({THREE[0], {"PDRV", 7, filled(40, 2)}, THREE[2]});
  // The bytes change under the open handle after a lookup. The next lookups must see PDRV 7
  // instead of PDRV 2, with the same 40 bytes of data.
  file.rewrite(changed);
  EXPECT_EQ(GETRF(file.handle, "PDRV", 2, &e), 0);
  ASSERT_EQ(GETRF(file.handle, "PDRV", 7, &e), 1);
  Bytes data(40);
  ASSERT_EQ(GETDATARF(data.data(), file.handle, 40), 1);
  EXPECT_EQ(data, filled(40, 2));
}

}  // namespace
}  // namespace tov::test
