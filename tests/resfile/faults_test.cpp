// Failing reads and writes, one call at a time, under the changing operations: each
// failure is reported, and an addition that fails leaves the counted resources as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "rftest.h"

namespace tov::test {
namespace {

enum class Direction { Write, Read };

struct FaultCase {
  const char* name;
  Direction direction;
  uint16_t keep;  // bytes the failing call still moves
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase FAULTS[] = {
    {"failed_write", Direction::Write, 0},
    {"short_write", Direction::Write, 1},
    {"failed_read", Direction::Read, 0},
    {"short_read", Direction::Read, 5},
};

void arm(const FaultCase& c, int nth) {
  c.direction == Direction::Write ? injectWriteFault(nth, c.keep) : injectReadFault(nth, c.keep);
}
bool pending(const FaultCase& c) {
  return c.direction == Direction::Write ? writeFaultPending() : readFaultPending();
}

// A file whose tail behind the second resource is longer than two move windows, so that
// removing that resource moves the tail in three reads and three writes.
const std::vector<Resource> RESOURCES = {
    {"GRAF", 1, filled(300, 1)},
    {"PDRV", 2, filled(65000, 2)},
    {"SCAN", 3, filled(60000, 3)},
};
constexpr std::size_t STALE = 5u << 19;  // 2.5 MiB

// The counted part: header and every counted resource, as the walk sees them.
Bytes countedPart(const Bytes& file) {
  std::size_t at = RFHEADERSIZE;
  for (uint16_t i = 0, n = getLe16(&file[73]); i < n && at + 10 <= file.size(); ++i)
    at += RFENTRYSIZE + getLe16(&file[at + 8]);
  return Bytes(file.begin(), file.begin() + long(std::min(at, file.size())));
}

// Runs `operation` on a fresh file with a fault on its 1st, 2nd, ... call until the
// operation no longer reaches the armed call. Returns how many calls failed it.
template <class Operation, class Check>
int failEachCall(const FaultCase& c, Operation operation, Check check) {
  int fired = 0;
  for (int nth = 1;; ++nth) {
    static const Bytes original = fixtures::makeResourceFile(RESOURCES, STALE);
    OpenResourceFile file(original);
    EXPECT_GT(file.handle, 0);
    if (file.handle <= 0) return fired;
    arm(c, nth);
    int result = operation(file.handle);
    if (pending(c)) {
      EXPECT_EQ(result, 1) << "no fault at call " << nth;
      return fired;
    }
    ++fired;
    EXPECT_EQ(result, 0) << "call " << nth;
    check(original, file, nth);
  }
}

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AddReportsEveryFailureAndKeepsTheCountedResources) {
  Bytes data = filled(4000, 42);
  int fired = failEachCall(
      GetParam(), [&](int h) { return ADDRF(h, "TEXT", 7, 4000, data.data()); },
      [](const Bytes& before, const OpenResourceFile& after, int nth) {
        EXPECT_EQ(countedPart(after.bytes()), countedPart(before)) << "call " << nth;
      });
  // Writes: entry, data, header. Reads: header and the three entries.
  EXPECT_EQ(fired, GetParam().direction == Direction::Write ? 3 : 4);
}

TEST_P(Faults, RemoveReportsEveryFailureOfTheMove) {
  int fired = failEachCall(
      GetParam(),
      [](int h) {
        RFENTRY e{{'P', 'D', 'R', 'V'}, 2, 0};
        return REMOVERESRF(h, &e);
      },
      [](const Bytes&, const OpenResourceFile&, int) {});
  // Writes: three windows and the header. Reads: header, two entries, three windows.
  EXPECT_EQ(fired, GetParam().direction == Direction::Write ? 4 : 6);
}

INSTANTIATE_TEST_SUITE_P(ResFile, Faults, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Faults, ARemovalThatFailsBeforeMovingChangesNothing) {
  // Reads 1 and 2 are the header and the first entry; nothing has moved yet.
  for (int nth : {1, 2}) {
    OpenResourceFile file(fixtures::makeResourceFile(RESOURCES, 100));
    ASSERT_GT(file.handle, 0);
    Bytes before = file.bytes();
    injectReadFault(nth);
    RFENTRY e{{'S', 'C', 'A', 'N'}, 3, 0};
    EXPECT_EQ(REMOVERESRF(file.handle, &e), 0);
    EXPECT_EQ(file.bytes(), before) << nth;
  }
}

}  // namespace
}  // namespace tov::test
