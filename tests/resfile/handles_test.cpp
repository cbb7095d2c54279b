// The handle layer: opening only existing writable files, reads and writes at the
// position, seeks, closing, and the faults tests can arm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/filefaults.h"
#include "fixtures.h"
#include "harness.h"
#include "resfile/handles.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

// Each test gets a fresh temporary directory holding F.RES, 130 bytes of 0x41, and
// fixtures::resetInjected runs after it. The later tests measure against these bytes: a read at
// 100 gets 30, a seek of -30 from the end lands at 100, and bytes an injected fault did not write
// still read 0x41.
class Handles : public testing::Test {
 protected:
  void SetUp() override { fixtures::writeFile(file, Bytes(130, 0x41)); }
  void TearDown() override { fixtures::resetInjected(); }
  TempDir dir;
  // dir is declared before file, so it is constructed first and file can be built from it; members
  // are initialised in declaration order.
  std::filesystem::path file = dir / "F.RES";
};

// prepare puts something, or nothing, at the path before DOPEN is tried on it.
struct RefusedOpen {
  const char* name;
  void (*prepare)(const std::filesystem::path& path);
};

void PrintTo(const RefusedOpen& c, std::ostream* os) { *os << c.name; }

const RefusedOpen REFUSED[] = {
    {"missing", [](const std::filesystem::path&) {}},
    {"read_only",
     [](const std::filesystem::path& p) {
       fixtures::writeFile(p, Bytes(10));
       chmod(p.c_str(), 0444);
     }},
    {"no_permission_bits_at_all",
     [](const std::filesystem::path& p) {
       fixtures::writeFile(p, Bytes(10));
       chmod(p.c_str(), 0);
     }},
    {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
};

class RefusedOpens : public testing::TestWithParam<RefusedOpen> {};

// existed is taken after prepare, so the check works both ways: a missing path must stay missing,
// and an existing file or directory must still be there after the refused open.
TEST_P(RefusedOpens, AnswerZeroAndCreateNothing) {
  TempDir dir;
  auto path = dir / "X.RES";
  GetParam().prepare(path);
  bool existed = std::filesystem::exists(path);
  EXPECT_EQ(DOPEN(path.c_str()), 0);
  EXPECT_EQ(std::filesystem::exists(path), existed);
}

INSTANTIATE_TEST_SUITE_P(Handles, RefusedOpens, testing::ValuesIn(REFUSED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Handles, AFileWithOneWriteBitOpensAtPositionZero) {
  // Mode 0420 leaves the group's bit as the only write bit; DOPEN is still expected to give a
  // handle, positioned at 0.
  chmod(file.c_str(), 0420);  // owner may only read, group may write
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(DTELL(h), 0);
  EXPECT_EQ(DCLOSE(h), 0);
}

TEST_F(Handles, ShortReadAtTheEndThenZero) {
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  // Seeking to 100 in the 130-byte file leaves 30 bytes, so a read of 100 returns 30 and moves to
  // 130; a further read at the end returns 0 rather than an error.
  EXPECT_EQ(DSEEK(h, 100, 0), 100);
  uint8_t buffer[100];
  EXPECT_EQ(DREAD(buffer, 100, h), 30);
  EXPECT_EQ(DTELL(h), 130);
  EXPECT_EQ(DREAD(buffer, 100, h), 0);
  DCLOSE(h);
}

TEST_F(Handles, SeeksFromEachOriginAndPastTheEnd) {
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  // Origins 0, 1 and 2 count from the start, the position and the end: 10, then 10+5=15, then
  // 130-30=100. A seek past the end is accepted and reads there give 0. A negative target and
  // origin 3 both give -1. The length stays 130 because nothing was written.
  EXPECT_EQ(DSEEK(h, 10, 0), 10);
  EXPECT_EQ(DSEEK(h, 5, 1), 15);
  EXPECT_EQ(DSEEK(h, -30, 2), 100);
  EXPECT_EQ(DSEEK(h, 1000, 0), 1000);
  EXPECT_EQ(DTELL(h), 1000);
  uint8_t byte;
  EXPECT_EQ(DREAD(&byte, 1, h), 0);
  EXPECT_EQ(DSEEK(h, -1, 0), -1);
  EXPECT_EQ(DSEEK(h, 0, 3), -1);
  DCLOSE(h);
  EXPECT_EQ(std::filesystem::file_size(file), 130u);
}

TEST_F(Handles, WritesGoThroughAtOnceAndZeroBytesLeaveTheLength) {
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  DSEEK(h, 4, 0);
  EXPECT_EQ(DWRITE("xyz", 3, h), 3);
  // The file is read through its path while the handle is still open, so 'y' at offset 5 shows the
  // write reached the file without a close.
  EXPECT_EQ(fixtures::readFile(file)[5], 'y');  // visible before any close
  DSEEK(h, 50, 0);
  EXPECT_EQ(DWRITE("", 0, h), 0);
  EXPECT_EQ(std::filesystem::file_size(file), 130u);
  DCLOSE(h);
}

TEST_F(Handles, SecondCloseAndCloseOfZeroAreErrors) {
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(DCLOSE(h), 0);
  EXPECT_NE(DCLOSE(h), 0);
  EXPECT_NE(DCLOSE(0), 0);
  EXPECT_NE(fcntl(0, F_GETFD), -1) << "standard input must stay open";
}

// A handle closed twice: the number may meanwhile belong to another file of the program (a
// lock, a stream), which the second close must leave open.
TEST_F(Handles, ASecondCloseLeavesWhatTookTheNumberMeanwhile) {
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  ASSERT_EQ(DCLOSE(h), 0);
  int other = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(other, h) << "the lowest free descriptor is the one just closed";
  // open took the lowest free descriptor, which is the number just closed. The second DCLOSE must
  // answer 6 and leave that other file open.
  EXPECT_EQ(DCLOSE(h), 6);
  EXPECT_NE(fcntl(other, F_GETFD), -1) << "the other file must stay open";
  close(other);
}

TEST_F(Handles, NeverHandsOutDescriptorZero) {
  int savedStdin = dup(0);
  ASSERT_GE(savedStdin, 0);
  // With descriptor 0 closed it is the lowest free number, so a plain open would get it. DOPEN
  // must give a positive handle and leave 0 free. Both results are recorded first and checked only
  // after stdin has been put back with dup2.
  close(0);
  int h = DOPEN(file.c_str());
  bool zeroStillFree = fcntl(0, F_GETFD) == -1;
  if (h > 0) DCLOSE(h);
  dup2(savedStdin, 0);
  close(savedStdin);
  EXPECT_GT(h, 0);
  EXPECT_TRUE(zeroStillFree);
}

// Reads served from the block read ahead must be the file's bytes wherever they start and
// end, across blocks, past the end, and after writes through the same handle.
TEST(ReadAhead, EveryReadAndWriteMatchesAPlainCopyInMemory) {
  TempDir dir;
  auto path = dir / "BIG.RES";
  Bytes model(300000);
  uint32_t x = 99;
  // Linear congruential generator seeded with 99. The same sequence fills the 300000-byte model
  // and then drives the 3000 steps.
  auto next = [&x] { return x = x * 1103515245u + 12345u; };
  for (auto& b : model) b = uint8_t(next() >> 16);
  fixtures::writeFile(path, model);
  int h = DOPEN(path.c_str());
  ASSERT_GT(h, 0);
  Bytes got(70000);
  for (int step = 0; step < 3000; ++step) {
    uint32_t r = next() >> 8;
    // Mostly short reads just ahead, as walks make; now and then a jump, a long read, a write.
    int32_t at = r % 8 == 0 ? int32_t(next() % (model.size() + 100)) : DTELL(h) + int32_t(r % 700);
    std::size_t length = r % 16 == 0 ? next() % 70000 : 1 + next() % 40;
    ASSERT_EQ(DSEEK(h, at, 0), at);
    // About one step in 29 writes up to 5000 bytes of the step's value. If it lands past the end,
    // the model grows with zeros, as the file's gap reads. The seek back makes the following read
    // check those bytes through the read-ahead.
    if (r % 29 == 0) {
      Bytes put(std::min<std::size_t>(length, 5000), uint8_t(step));
      ASSERT_EQ(DWRITELONG(put.data(), uint32_t(put.size()), h), put.size());
      if (model.size() < at + put.size()) model.resize(at + put.size());
      std::copy(put.begin(), put.end(), model.begin() + at);
      DSEEK(h, at, 0);  // and read it back
    }
    // Clipped to what is left: at 299990 a read of 40 expects 10; at or past the end it expects 0.
    std::size_t expected =
        std::size_t(at) >= model.size() ? 0 : std::min(length, model.size() - std::size_t(at));
    ASSERT_EQ(DREADLONG(got.data(), uint32_t(length), h), expected) << "step " << step;
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + long(expected), model.begin() + at))
        << "step " << step;
    ASSERT_EQ(DTELL(h), at + int32_t(expected));
  }
  DCLOSE(h);
  // After the close the file on disk must equal the model, so every write through the handle
  // reached it.
  EXPECT_EQ(fixtures::readFile(path), model);
}

TEST_F(Handles, AReplacedHandleKeepsItsNumberAndReachesTheOtherFile) {
  auto other = dir / "G.RES";
  fixtures::writeFile(other, Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'});
  int h = DOPEN(file.c_str());
  int with = DOPEN(other.c_str());
  ASSERT_GT(h, 0);
  ASSERT_GT(with, 0);
  uint8_t byte = 0;
  // This read loads read-ahead from F.RES. After the replacement, h must read 'g' at 6, the
  // position of with, and not these old bytes.
  ASSERT_EQ(DREAD(&byte, 1, h), 1);  // something read ahead from the old file
  DSEEK(with, 6, 0);
  ASSERT_TRUE(replaceHandle(h, with));
  EXPECT_EQ(DTELL(h), 6);
  ASSERT_EQ(DREAD(&byte, 1, h), 1);
  EXPECT_EQ(byte, 'g');
  EXPECT_NE(DCLOSE(with), 0) << "the other handle is gone";
  EXPECT_EQ(DCLOSE(h), 0);
}

struct InjectedCase {
  const char* name;
  bool write;
  uint16_t keep;
  uint16_t expected;
};

void PrintTo(const InjectedCase& c, std::ostream* os) { *os << c.name; }

const InjectedCase INJECTED[] = {
    {"failed_write", true, 0, 0},
    {"short_write", true, 3, 3},
    {"failed_read", false, 0, 0},
    {"short_read", false, 3, 3},
};

// Inherits the Handles fixture, so each case starts from the 130 bytes of 0x41 and has its armed
// fault cleared afterwards.
class InjectedFaults : public Handles, public testing::WithParamInterface<InjectedCase> {};

TEST_P(InjectedFaults, FireOnTheNthCallOnlyAndMoveOnlyWhatTheyReport) {
  const InjectedCase& c = GetParam();
  int h = DOPEN(file.c_str());
  ASSERT_GT(h, 0);
  const uint8_t out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t in[8] = {};
  auto call = [&](int32_t at) {
    DSEEK(h, at, 0);
    return c.write ? DWRITE(out, 8, h) : DREAD(in, 8, h);
  };
  // The fault is armed for the second call. The call at 0 moves all 8 bytes and leaves it pending.
  // The call at 20 moves keep bytes and returns expected. The call at 40 moves all 8 again.
  c.write ? injectWriteFault(2, c.keep) : injectReadFault(2, c.keep);
  EXPECT_EQ(call(0), 8);
  EXPECT_TRUE(c.write ? writeFaultPending() : readFaultPending());
  // in is zeroed before the faulted read, so bytes it did not bring still read 0.
  std::fill(std::begin(in), std::end(in), 0);
  EXPECT_EQ(call(20), c.expected);
  EXPECT_FALSE(c.write ? writeFaultPending() : readFaultPending());
  // The position moves only by what was reported: 20 for a failed call, 23 for a short one.
  EXPECT_EQ(DTELL(h), 20 + c.expected);
  if (c.write) {
    Bytes now = fixtures::readFile(file);
    // For short_write, offsets 20 to 22 hold 1, 2 and 3, and 23 to 27 are still 0x41.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(now[20 + i], i < c.keep ? out[i] : 0x41) << i;
  } else {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(in[i], i < c.keep ? 0x41 : 0) << i;
  }
  EXPECT_EQ(call(40), 8);  // fired once
  DCLOSE(h);
}

INSTANTIATE_TEST_SUITE_P(Handles, InjectedFaults, testing::ValuesIn(INJECTED),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
