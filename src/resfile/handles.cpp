#include "resfile/handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "core/files.h"

namespace tov {
namespace {

constexpr int DOS_INVALID_HANDLE = 6;

struct Fault {
  int countdown = 0;  // fires when it reaches 0 from 1
  uint32_t keep = 0;
};
Fault writeFault;
Fault readFault;

// How many bytes this call may really move: `count`, or what an armed fault allows.
std::size_t allowed(Fault& fault, std::size_t count) {
  if (fault.countdown == 0 || --fault.countdown > 0) return count;
  return std::min<std::size_t>(count, fault.keep);
}

// The one read and the one write behind the short and the long forms.
std::size_t readAtPosition(void* buffer, std::size_t count, int handle) {
  if (count == 0) return 0;
  std::size_t want = allowed(readFault, count);
  if (want == 0) return 0;
  ssize_t got;
  do {
    got = ::read(handle, buffer, want);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? 0 : std::size_t(got);
}

std::size_t writeAtPosition(const void* buffer, std::size_t count, int handle) {
  if (count == 0) return 0;
  std::size_t give = allowed(writeFault, count);
  if (give == 0) return 0;
  ssize_t put;
  do {
    put = ::write(handle, buffer, give);
  } while (put < 0 && errno == EINTR);
  return put < 0 ? 0 : std::size_t(put);
}

}  // namespace

int DOPEN(const char* name) {
  int fd = ::open(name, O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || updatable(info) != Updatable::Yes) {
    ::close(fd);
    return 0;
  }
  if (fd == 0) {
    // 0 reports failure, so the file moves to the lowest descriptor above it.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    return moved < 0 ? 0 : moved;
  }
  return fd;
}

int DCLOSE(int handle) {
  // 0 and below are never handles of this layer; closing standard input by mistake
  // would be worse than any error code.
  if (handle <= 0) return DOS_INVALID_HANDLE;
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
  static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) return -1;
  off_t at = ::lseek(handle, off_t(distance), WHENCE[origin]);
  // Positions are 32-bit; one that does not fit is as good as a failure.
  if (at < 0 || at > off_t(INT32_MAX)) return -1;
  return int32_t(at);
}

int32_t DTELL(int handle) { return DSEEK(handle, 0, 1); }

void injectWriteFault(int nth, uint16_t keep) { writeFault = {std::max(nth, 0), keep}; }
void injectReadFault(int nth, uint16_t keep) { readFault = {std::max(nth, 0), keep}; }
bool writeFaultPending() { return writeFault.countdown > 0; }
bool readFaultPending() { return readFault.countdown > 0; }
void clearFileFaults() {
  writeFault = {};
  readFault = {};
}

}  // namespace tov
