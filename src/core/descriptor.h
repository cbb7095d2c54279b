// File descriptors owned by one object and closed when it goes, and the one pair of loops
// that read or write a whole count, retrying a call that a signal interrupted.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>

namespace tov {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }
  // Closes the one held (if any) and holds `fd`.
  void reset(int fd = -1);
  // Closes now and says whether the close succeeded (a close can report a failed write).
  bool close();

 private:
  int fd_ = -1;
};

// open(2) retried on EINTR, owned. Invalid with errno set on failure.
UniqueFd openFd(const char* path, int flags, mode_t mode = 0);
UniqueFd openFdAt(int dirFd, const char* name, int flags, mode_t mode = 0);

// Reads until `size` bytes are in or the file ends: the count (short only at the end), or
// -1 with errno. With `at`, from that offset and without moving the file position.
ssize_t readAll(int fd, void* buffer, std::size_t size);
ssize_t readAll(int fd, void* buffer, std::size_t size, off_t at);
// Writes all `size` bytes: true, or false with errno (a write that moves nothing is ENOSPC).
bool writeAll(int fd, const void* bytes, std::size_t size);
bool writeAll(int fd, const void* bytes, std::size_t size, off_t at);

// Appends everything up to the end of `fd` to `bytes`; false with errno.
bool readToEnd(int fd, std::string& bytes);

}  // namespace tov
