#include "resfile/handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/descriptor.h"
#include "core/filefaults.h"
#include "core/files.h"

namespace tov {
namespace {

constexpr int DOS_INVALID_HANDLE = 6;

struct Handle {
  bool open = false;
  int64_t position = 0;
};
std::vector<Handle> handles;  // by descriptor

Handle* handleOf(int fd) {
  if (fd <= 0 || std::size_t(fd) >= handles.size() || !handles[std::size_t(fd)].open)
    return nullptr;
  return &handles[std::size_t(fd)];
}

// One block read ahead, for the handle that read last. A read that continues near where
// the previous one ended doubles the next block, up to MAXBLOCK; any other read starts
// again from MINBLOCK. So dense headers cost one request per block, while the headers of
// large resources, far apart, cost one small request each rather than a large one.
constexpr std::size_t MINBLOCK = 4096;
constexpr std::size_t MAXBLOCK = 128u << 10;

struct ReadAhead {
  int handle = -1;
  int64_t start = 0;
  std::size_t length = 0;
  std::vector<uint8_t> bytes;
  int64_t lastEnd = -1;  // where the handle's last read ended
  std::size_t block = MINBLOCK;
};
ReadAhead ahead;

void forget(int handle) {
  if (ahead.handle != handle) return;
  ahead.handle = -1;
  ahead.length = 0;
  ahead.lastEnd = -1;
  ahead.block = MINBLOCK;
}

int registered(int fd) {
  if (fd <= 0) return 0;
  if (std::size_t(fd) >= handles.size()) handles.resize(std::size_t(fd) + 1);
  handles[std::size_t(fd)] = {true, 0};
  forget(fd);
  return fd;
}

// Everything up to `count` bytes at `at`, fewer only at the end of the file; -1 on failure.
ssize_t readFully(int fd, uint8_t* buffer, std::size_t count, int64_t at) {
  return readAll(fd, buffer, count, off_t(at));
}

std::size_t readThrough(int fd, int64_t at, uint8_t* buffer, std::size_t count) {
  if (ahead.handle == fd && at >= ahead.start &&
      at + int64_t(count) <= ahead.start + int64_t(ahead.length)) {
    std::memcpy(buffer, ahead.bytes.data() + (at - ahead.start), count);
    ahead.lastEnd = at + int64_t(count);
    return count;
  }
  bool continuing = ahead.handle == fd && ahead.lastEnd >= 0 &&
                    at >= ahead.lastEnd - int64_t(MINBLOCK) &&
                    at <= ahead.lastEnd + int64_t(ahead.block);
  std::size_t block = continuing ? std::min(ahead.block * 2, MAXBLOCK) : MINBLOCK;
  if (ahead.handle != fd) forget(ahead.handle);
  ahead.handle = fd;
  ahead.block = block;
  if (count >= block) {
    // As large as a block or larger: straight into the caller's buffer.
    ssize_t got = readFully(fd, buffer, count, at);
    ahead.lastEnd = got < 0 ? -1 : at + got;
    return got < 0 ? 0 : std::size_t(got);
  }
  if (ahead.bytes.size() < block) ahead.bytes.resize(block);
  ssize_t got = readFully(fd, ahead.bytes.data(), block, at);
  if (got < 0) {
    forget(fd);
    return 0;
  }
  ahead.start = at;
  ahead.length = std::size_t(got);
  std::size_t served = std::min(count, ahead.length);
  std::memcpy(buffer, ahead.bytes.data(), served);
  ahead.lastEnd = at + int64_t(served);
  return served;
}

std::size_t readAtPosition(void* buffer, std::size_t count, int fd) {
  std::size_t want = allowedBytes(FileRequest::Read, count);
  Handle* h = handleOf(fd);
  if (want == 0 || h == nullptr) return 0;
  std::size_t got = readThrough(fd, h->position, static_cast<uint8_t*>(buffer), want);
  h->position += int64_t(got);
  return got;
}

std::size_t writeAtPosition(const void* buffer, std::size_t count, int fd) {
  std::size_t give = allowedBytes(FileRequest::Write, count);
  Handle* h = handleOf(fd);
  if (give == 0 || h == nullptr) return 0;
  forget(fd);
  ssize_t put;
  do {
    put = pwrite(fd, buffer, give, off_t(h->position));
  } while (put < 0 && errno == EINTR);
  if (put < 0) return 0;
  h->position += put;
  return std::size_t(put);
}

}  // namespace

int DOPEN(const char* name) {
  UniqueFd fd = openFd(name, O_RDWR | O_CLOEXEC | O_NOCTTY);
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0 || updatable(info) != Updatable::Yes) return 0;
  return adoptHandle(fd.release());
}

int adoptHandle(int fd) {
  if (fd < 0) return 0;
  if (fd == 0) {
    // 0 reports failure, so the file moves to the lowest descriptor above it.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    fd = moved;
  }
  return registered(fd);
}

bool replaceHandle(int handle, int with) {
  Handle* from = handleOf(with);
  if (handleOf(handle) == nullptr || from == nullptr) return false;
  if (handle == with) return true;
  int64_t position = from->position;
  forget(handle);
  forget(with);
  if (::dup2(with, handle) < 0) return false;
  handles[std::size_t(with)] = {};
  ::close(with);
  handles[std::size_t(handle)] = {true, position};
  return true;
}

void forgetReadAhead(int handle) { forget(handle); }

int DCLOSE(int handle) {
  // Only an open handle of this layer is closed. 0 and below never are one, and a number
  // closed before may since belong to another file of the program (standard input, a
  // lock): closing that by mistake would be worse than any error code.
  if (handleOf(handle) == nullptr) return DOS_INVALID_HANDLE;
  forget(handle);
  handles[std::size_t(handle)] = {};
  if (::close(handle) == 0) return 0;
  return errno == EBADF || errno == 0 ? DOS_INVALID_HANDLE : errno;
}

uint16_t DREAD(void* buffer, uint16_t count, int handle) {
  return uint16_t(readAtPosition(buffer, count, handle));
}

uint16_t DWRITE(const void* buffer, uint16_t count, int handle) {
  return uint16_t(writeAtPosition(buffer, count, handle));
}

uint32_t DREADLONG(void* buffer, uint32_t count, int handle) {
  return uint32_t(readAtPosition(buffer, count, handle));
}

uint32_t DWRITELONG(const void* buffer, uint32_t count, int handle) {
  return uint32_t(writeAtPosition(buffer, count, handle));
}

int32_t DSEEK(int handle, int32_t distance, int origin) {
  Handle* h = handleOf(handle);
  if (h == nullptr || origin < 0 || origin > 2) return -1;
  int64_t base = origin == 0 ? 0 : h->position;
  if (origin == 2) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return -1;
    base = info.st_size;
  }
  int64_t at = base + distance;
  // Positions are 32-bit; one that does not fit is as good as a failure.
  if (at < 0 || at > INT32_MAX) return -1;
  h->position = at;
  return int32_t(at);
}

int32_t DTELL(int handle) { return DSEEK(handle, 0, 1); }

}  // namespace tov
