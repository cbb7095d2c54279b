#include "core/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/filechange.h"
#include "core/files.h"

namespace tov {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds waitLimit = LOCKWAIT;
constexpr milliseconds POLL{10};

void pause(milliseconds length) {
  timespec t{0, long(length.count()) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The name a process gives itself, or "" when it cannot be read. Any process may name
// itself anything, so only printable ASCII goes on to a terminal.
std::string processName(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  for (char& c : name)
    if (c < 0x20 || c > 0x7E) c = '?';
  return name;
}

// The process that holds a flock on this file, from the kernel's list of locks; 0 when it
// cannot be told. A line reads "7: FLOCK  ADVISORY  WRITE 4242 fd:00:1234 0 EOF"; waiting
// requests are marked "->" and are left out.
long holderPid(const struct stat& file) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string id, kind, advisory, access, device;
    long pid = 0;
    if (!(in >> id >> kind) || kind != "FLOCK") continue;
    if (!(in >> advisory >> access >> pid >> device)) continue;
    // "major:minor:inode", the device numbers in hexadecimal.
    char* end = nullptr;
    unsigned long maj = std::strtoul(device.c_str(), &end, 16);
    if (*end != ':') continue;
    unsigned long min = std::strtoul(end + 1, &end, 16);
    if (*end != ':') continue;
    unsigned long long inode = std::strtoull(end + 1, &end, 10);
    if (*end != '\0') continue;
    if (maj == major(file.st_dev) && min == minor(file.st_dev) && inode == file.st_ino && pid > 0)
      return pid;
  }
  return 0;
}

LockResult lockUntil(int fd, const std::string& path, LockMode mode, const InUseNotice& inUse,
                     Clock::time_point deadline) {
  int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  bool told = false;
  while (flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    // Where the file system keeps no locks, there is nobody to wait for.
    if (errno != EWOULDBLOCK) return LockResult::Taken;
    if (!told && inUse) inUse(lockHolder(fd));
    told = true;
    if (Clock::now() >= deadline) return LockResult::InUse;
    pause(POLL);
  }
  struct stat held {
  }, named{};
  if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 || !sameFile(held, named))
    return LockResult::Replaced;
  return LockResult::Taken;
}

}  // namespace

void setLockWait(milliseconds wait) { waitLimit = wait; }

std::string lockHolder(int fd) {
  struct stat info {};
  long pid = fstat(fd, &info) == 0 ? holderPid(info) : 0;
  if (pid == 0) return "another program";
  std::string name = processName(pid);
  return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

namespace {

std::string waitText() {
  auto ms = waitLimit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " second" + (ms == 1000 ? "" : "s")
                        : std::to_string(ms) + " ms";
}

}  // namespace

std::string inUseLine(const std::string& file, const std::string& holder) {
  return file + " is in use by " + holder + "; waiting up to " + waitText();
}

std::string gaveUpLine() { return "gave up waiting after " + waitText() + "; nothing changed"; }

LockResult lockFile(int fd, const std::string& path, LockMode mode, const InUseNotice& inUse) {
  return lockUntil(fd, path, mode, inUse, Clock::now() + waitLimit);
}

Result<int> openLocked(const std::string& path, const std::function<int()>& open,
                       const std::function<void(int)>& close, LockMode mode,
                       const InUseNotice& inUse) {
  // The notice is given once, however often the file is opened again.
  bool told = false;
  InUseNotice once = [&](const std::string& holder) {
    if (!told && inUse) inUse(holder);
    told = true;
  };
  auto deadline = Clock::now() + waitLimit;
  for (;;) {
    int fd = open();
    if (fd < 0) return failure("cannot be opened", int(LockResult::NoFile));
    LockResult result = lockUntil(fd, path, mode, once, deadline);
    if (result == LockResult::Taken) {
      // Nobody else changes the file now: what a crash cut off goes back before anything
      // is read.
      Status rolledBack = rollBackInterruptedChange(path);
      if (rolledBack) return fd;
      close(fd);
      return failure(rolledBack.why(), int(LockResult::Interrupted));
    }
    close(fd);
    if (result == LockResult::InUse || Clock::now() >= deadline)
      return failure("in use", int(LockResult::InUse));
  }
}

FileLock::~FileLock() { release(); }

void FileLock::release() { fd_.reset(); }

Status FileLock::take(const std::string& path, LockMode mode, const InUseNotice& inUse) {
  release();
  Result<int> fd = openLocked(
      path,
      [&] { return openFd(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK).release(); },
      [](int opened) { UniqueFd closing(opened); }, mode, inUse);
  if (!fd) return fd.failed();
  fd_.reset(fd.value());
  return {};
}

}  // namespace tov
