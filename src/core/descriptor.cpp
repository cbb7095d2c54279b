/*
 * Owns POSIX descriptors and moves whole byte counts through them. UniqueFd closes the descriptor
 * it holds on reset, on destruction or on close(), and openFd/openFdAt hand back an owned result
 * of openat retried on EINTR. One read loop and one write loop serve both the file-position and
 * the explicit-offset overloads. They retry interrupted calls and carry on after short transfers,
 * and readToEnd is built on readAll.
 */
#include "core/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tov {

void UniqueFd::reset(int fd) {
  // Resetting to the descriptor already held does not close it, so the object never ends up
  // holding a closed number.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::close() {
  if (fd_ < 0) return true;
  // Linux frees the descriptor even when close reports EINTR, so it is never retried.
  return ::close(std::exchange(fd_, -1)) == 0;
}

UniqueFd openFd(const char* path, int flags, mode_t mode) {
  // AT_FDCWD makes openat resolve a relative path from the working directory, as open does.
  return openFdAt(AT_FDCWD, path, flags, mode);
}

UniqueFd openFdAt(int dirFd, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(dirFd, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

namespace {

// One loop for both forms: `at` < 0 reads at the file position.
ssize_t readLoop(int fd, void* buffer, std::size_t size, off_t at) {
  auto* into = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = at < 0 ? ::read(fd, into + done, size - done)
                         : ::pread(fd, into + done, size - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // Zero bytes means end of file, so the count comes back short only there.
    if (got == 0) break;
    done += std::size_t(got);
  }
  return ssize_t(done);
}

bool writeLoop(int fd, const void* bytes, std::size_t size, off_t at) {
  const auto* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    ssize_t put = at < 0 ? ::write(fd, from + done, size - done)
                         : ::pwrite(fd, from + done, size - done, at + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    // A write that moves nothing would otherwise loop forever, so it is reported as ENOSPC.
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    done += std::size_t(put);
  }
  return true;
}

}  // namespace

ssize_t readAll(int fd, void* buffer, std::size_t size) { return readLoop(fd, buffer, size, -1); }
ssize_t readAll(int fd, void* buffer, std::size_t size, off_t at) {
  return readLoop(fd, buffer, size, at);
}
bool writeAll(int fd, const void* bytes, std::size_t size) {
  return writeLoop(fd, bytes, size, -1);
}
bool writeAll(int fd, const void* bytes, std::size_t size, off_t at) {
  return writeLoop(fd, bytes, size, at);
}

bool readToEnd(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    ssize_t got = readAll(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    bytes.append(buffer, std::size_t(got));
    // readAll is short only at end of file, so a short chunk ends the loop. A file of exactly
    // 65536 bytes takes a second call that returns 0. On an error, `bytes` keeps whatever was
    // appended before it.
    if (std::size_t(got) < sizeof buffer) return true;
  }
}

}  // namespace tov
