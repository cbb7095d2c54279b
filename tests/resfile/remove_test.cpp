// Removing resources: the rest of the file moves down by the whole resource, the file
// keeps its length, and the bytes that land are those of moving one resource-sized
// chunk at a time.
#include <gtest/gtest.h>

#include <cstring>

#include "core/heap.h"
#include "rftest.h"

namespace tov::test {
namespace {

// The removal done the plain way on bytes in memory: from the end of the resource,
// chunks as long as the whole resource are read and written one chunk lower, until a
// read comes back short; then the count goes down by one.
Bytes removedTheSlowWay(Bytes file, std::size_t entryAt) {
  uint16_t size = getLe16(&file[entryAt + 8]);
  std::size_t chunk = std::size_t(size) + RFENTRYSIZE;
  std::size_t src = entryAt + chunk, dst = entryAt;
  for (;;) {
    std::size_t n = src < file.size() ? std::min(chunk, file.size() - src) : 0;
    std::memmove(&file[dst], &file[src], n);
    src += chunk;
    dst += chunk;
    if (n != chunk) break;
  }
  putLe16(&file[73], uint16_t(getLe16(&file[73]) - 1));
  return file;
}

RFENTRY named(const Resource& r) {
  RFENTRY e{};
  std::memcpy(e.type, r.type.data(), 4);
  e.number = r.number;
  e.size = 0xDEAD;  // not used to name the resource
  return e;
}

const std::vector<Resource> FIVE = {
    {"GRAF", 1, filled(40, 1)},  {"PDRV", 2, filled(17, 2)}, {"SCAN", 3, filled(100, 3)},
    {"PDRV", 4, filled(250, 4)}, {"TEXT", 5, filled(3, 5)},
};

TEST(Remove, FromTheMiddleMovesTheRestDownAndKeepsTheLength) {
  OpenResourceFile file(fixtures::makeResourceFile(FIVE, 33));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  RFENTRY e = named(FIVE[2]);
  ASSERT_EQ(REMOVERESRF(file.handle, &e), 1);
  EXPECT_EQ(DTELL(file.handle), RFHEADERSIZE);

  Bytes after = file.bytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(getLe16(&after[73]), 4);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 73, after.begin()));
  std::size_t third = entryOffset(FIVE, 2);
  EXPECT_TRUE(std::equal(before.begin() + 75, before.begin() + long(third), after.begin() + 75));
  EXPECT_TRUE(
      std::equal(before.begin() + long(third) + 110, before.end(), after.begin() + long(third)));
  EXPECT_TRUE(std::equal(before.end() - 110, before.end(), after.end() - 110));

  RFENTRY found{};
  ASSERT_EQ(GETRF(file.handle, "PDRV", 4, &found), 1);
  EXPECT_EQ(DTELL(file.handle), int32_t(entryOffset(FIVE, 3) - 110 + 10));
  EXPECT_EQ(GETRF(file.handle, "SCAN", 3, &found), 0);
}

TEST(Remove, TheLastResourceOfAFileEndingThereRewritesOnlyTheHeader) {
  OpenResourceFile file(fixtures::makeResourceFile(FIVE));
  ASSERT_GT(file.handle, 0);
  Bytes expected = file.bytes();
  putLe16(&expected[73], 4);
  RFENTRY e = named(FIVE[4]);
  ASSERT_EQ(REMOVERESRF(file.handle, &e), 1);
  EXPECT_EQ(file.bytes(), expected);
}

TEST(Remove, ThenAddingTheSameSizeLandsOnTheStaleBytes) {
  OpenResourceFile file(fixtures::makeResourceFile(FIVE));
  ASSERT_GT(file.handle, 0);
  std::size_t length = file.bytes().size();
  RFENTRY e = named(FIVE[1]);
  ASSERT_EQ(REMOVERESRF(file.handle, &e), 1);
  Bytes data = filled(17, 99);
  ASSERT_EQ(ADDRF(file.handle, "PDRV", 2, 17, data.data()), 1);
  EXPECT_EQ(file.bytes().size(), length);
  EXPECT_EQ(file.count(), 5);
  std::vector<Resource> expected = FIVE;
  expected.erase(expected.begin() + 1);
  expected.push_back({"PDRV", 2, data});
  EXPECT_EQ(file.bytes(), fixtures::makeResourceFile(expected));
}

TEST(Remove, AResourceOfAlmost64KiBIsRemovable) {
  std::vector<Resource> big = {{"GRAF", 1, filled(65530, 1)},
                               {"GRAF", 2, filled(1000, 2)},
                               {"TEXT", 3, filled(65535, 3)},
                               {"TEXT", 4, filled(5, 4)}};
  OpenResourceFile file(fixtures::makeResourceFile(big, 70000));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  for (std::size_t i : {0, 1}) {  // 65530 first, then the 65535 one now second
    RFENTRY e = named(big[i * 2]);
    std::size_t at = entryOffset(big, i * 2) - (i ? 65540 : 0);
    Bytes expected = removedTheSlowWay(file.bytes(), at);
    ASSERT_EQ(REMOVERESRF(file.handle, &e), 1);
    EXPECT_EQ(file.bytes(), expected);
  }
  std::vector<Resource> left = {big[1], big[3]};
  Bytes now = file.bytes();
  Bytes chain = fixtures::makeResourceFile(left);
  EXPECT_TRUE(std::equal(chain.begin(), chain.end(), now.begin()));
  EXPECT_EQ(now.size(), before.size());
}

TEST(Remove, OfSomethingAbsentChangesNothing) {
  OpenResourceFile file(fixtures::makeResourceFile(FIVE, 10, 7));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  RFENTRY absent = named({"PDRV", 3, {}});
  EXPECT_EQ(REMOVERESRF(file.handle, &absent), 0);
  RFENTRY lower = named({"pdrv", 2, {}});
  EXPECT_EQ(REMOVERESRF(file.handle, &lower), 0);
  EXPECT_EQ(file.bytes(), before);
}

TEST(Remove, WithoutMemoryChangesNothing) {
  OpenResourceFile file(fixtures::makeResourceFile(FIVE));
  ASSERT_GT(file.handle, 0);
  Bytes before = file.bytes();
  RFENTRY e = named(FIVE[0]);
  failAllocation(1);
  EXPECT_EQ(REMOVERESRF(file.handle, &e), 0);
  failAllocation(0);
  EXPECT_EQ(file.bytes(), before);
}

// Many resources of many sizes, a file of several megabytes, removals at the front,
// the middle and the end: the window used for moving must not show in the bytes.
TEST(Remove, MatchesChunkByChunkMovingOnALargeFile) {
  std::vector<Resource> many;
  uint32_t x = 12345;
  for (uint32_t i = 0; i < 400; ++i) {
    x = x * 1103515245u + 12345u;
    std::size_t size = (x >> 8) % 3 == 0 ? (x >> 12) % 40000 : (x >> 12) % 300;
    many.push_back({i % 2 ? "GRAF" : "PDRV", i, filled(size, uint8_t(i))});
  }
  OpenResourceFile file(fixtures::makeResourceFile(many, 54321));
  ASSERT_GT(file.handle, 0);
  ASSERT_GT(file.bytes().size(), 2u << 20);  // several move windows
  for (std::size_t pick : {0, 200, 397, 1, 395}) {
    std::size_t at = entryOffset(many, pick);
    Bytes expected = removedTheSlowWay(file.bytes(), at);
    RFENTRY e = named(many[pick]);
    ASSERT_EQ(REMOVERESRF(file.handle, &e), 1) << pick;
    ASSERT_EQ(file.bytes(), expected) << pick;
    many.erase(many.begin() + long(pick));
  }
  int visited = 0;
  EXPECT_EQ(GETALLRF(file.handle,
                     [&](RFENTRY* e, int h, uint16_t i) {
                       Bytes data(e->size);
                       EXPECT_EQ(GETDATARF(data.data(), h, e->size), 1);
                       EXPECT_EQ(data, many[i].data) << i;
                       return ++visited;
                     }),
            1);
  EXPECT_EQ(visited, 395);
}

}  // namespace
}  // namespace tov::test
