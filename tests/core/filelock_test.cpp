// Advisory locks: who is told, how long a program waits, and a file replaced meanwhile.
#include "core/filelock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "harness.h"

namespace tov::test {
namespace {

using namespace std::chrono_literals;

std::string thisProcess() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return "process " + std::to_string(getpid()) + " (" + name + ")";
}

class Locks : public testing::Test {
 protected:
  Locks() {
    fixtures::writeFile(file, {1, 2, 3});
    setLockWait(30ms);
  }
  ~Locks() override {
    fixtures::resetInjected();
    for (int fd : fds) close(fd);
  }
  int openFile() {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    fds.push_back(fd);
    return fd;
  }
  TempDir dir;
  std::filesystem::path file = dir / "TOV.RES";
  std::vector<int> fds;
};

TEST_F(Locks, ATakenLockIsToldOnceWithItsHolderThenGivenUp) {
  ASSERT_EQ(flock(openFile(), LOCK_EX), 0);
  std::vector<std::string> told;
  EXPECT_EQ(lockFile(openFile(), file, LockMode::Shared,
                     [&](const std::string& who) { told.push_back(who); }),
            LockResult::InUse);
  EXPECT_EQ(told, std::vector<std::string>{thisProcess()});
  EXPECT_EQ(inUseLine("TOV.RES", told[0]),
            "TOV.RES is in use by " + thisProcess() + "; waiting up to 30 ms");
}

TEST_F(Locks, ReadersShareWritersDoNot) {
  ASSERT_EQ(flock(openFile(), LOCK_SH), 0);
  EXPECT_EQ(lockFile(openFile(), file, LockMode::Shared, {}), LockResult::Taken);
  EXPECT_EQ(lockFile(openFile(), file, LockMode::Exclusive, {}), LockResult::InUse);
}

TEST_F(Locks, ALockFreedDuringTheWaitIsTaken) {
  // The whole wait: the lock is taken as soon as it is free, and a loaded machine may be
  // slow to get back to the waiter.
  setLockWait(LOCKWAIT);
  int holder = openFile();
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(lockFile(openFile(), file, LockMode::Exclusive,
                     [&](const std::string&) { flock(holder, LOCK_UN); }),
            LockResult::Taken);
}

// A writer that puts a new file in place while another program waits on the old one: the
// waiter must end up holding the new file, never the old one nobody reads any more.
TEST_F(Locks, AFileReplacedDuringTheWaitIsOpenedAgain) {
  // The holder lets go as soon as the waiter speaks: a long limit costs nothing, and a
  // loaded machine's slow look-up of the holder must not run the wait out first.
  setLockWait(2000ms);
  int holder = openFile();
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  auto replace = [&](const std::string&) {
    fixtures::writeFile(dir / "NEW", {4, 5});
    std::filesystem::rename(dir / "NEW", file);
    flock(holder, LOCK_UN);
  };
  int opens = 0;
  Result<int> locked = openLocked(
      file,
      [&] {
        ++opens;
        return open(file.c_str(), O_RDONLY | O_CLOEXEC);
      },
      [](int f) { close(f); }, LockMode::Exclusive, replace);
  ASSERT_TRUE(locked) << locked.why();
  int fd = locked.value();
  fds.push_back(fd);
  EXPECT_EQ(opens, 2);
  struct stat held {
  }, named{};
  ASSERT_EQ(fstat(fd, &held), 0);
  ASSERT_EQ(stat(file.c_str(), &named), 0);
  EXPECT_EQ(held.st_ino, named.st_ino);
}

TEST_F(Locks, NoFileNeedsNoLock) {
  FileLock lock;
  EXPECT_EQ(lockResultOf(lock.take(dir / "MISSING", LockMode::Exclusive, {})), LockResult::NoFile);
}

}  // namespace
}  // namespace tov::test
