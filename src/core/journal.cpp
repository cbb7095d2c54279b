#include "core/journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/descriptor.h"
#include "core/filefaults.h"

namespace tov {
namespace {

constexpr std::array<char, 8> MAGIC{'T', 'O', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t HEADERSIZE = 32;
constexpr std::size_t ENTRYHEAD = 12;
// The unit of comparison and of the journal's entries: a change that moves the rest of the
// file (a resource removed in front) costs the whole rest; one that appends, a block or two.
constexpr std::size_t BLOCK = 64u << 10;

std::string reason() { return std::strerror(errno); }

void put64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = uint8_t(v >> (8 * i));
}
uint64_t get64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

struct Checksum {
  uint64_t value = 0xcbf29ce484222325ull;
  void add(const uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) value = (value ^ bytes[i]) * 0x100000001b3ull;
  }
};

// A write that the fault injection may cut short or fail, as every request that changes a
// file does.
bool put(int fd, const void* bytes, std::size_t n, off_t at) {
  std::size_t allowed = allowedBytes(FileRequest::Write, n);
  if (allowed < n) {
    int error = errno;
    if (allowed > 0) (void)writeAll(fd, bytes, allowed, at);
    errno = error;
    return false;
  }
  return writeAll(fd, bytes, n, at);
}

bool sync(int fd) { return requestAllowed(FileRequest::Sync) && fsync(fd) == 0; }

bool sizeOf(int fd, uint64_t& size) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  size = uint64_t(info.st_size);
  return true;
}

// The journal no longer counts: its magic is gone, on disk, before its name goes. A name
// that stays is harmless then, and the next change removes it; `leftOver` says so.
Status clear(int dirFd, const std::string& name, int journal, std::string* leftOver = nullptr) {
  const std::array<char, 8> none{};
  if (!put(journal, none.data(), none.size(), 0) || !sync(journal))
    return failure("its rollback journal cannot be cleared (" + reason() + ")");
  if (!requestAllowed(FileRequest::Remove) || unlinkat(dirFd, name.c_str(), 0) != 0) {
    if (leftOver != nullptr)
      *leftOver = "its cleared rollback journal " + name + " stays (" + reason() +
                  "); the next change removes it";
    return {};
  }
  if (requestAllowed(FileRequest::Sync)) (void)fsync(dirFd);
  return {};
}

void drop(int dirFd, const std::string& name) {
  if (requestAllowed(FileRequest::Remove)) (void)unlinkat(dirFd, name.c_str(), 0);
}

// The journal's old length and entry length when it is complete; false otherwise.
bool complete(int journal, uint64_t& oldLength, uint64_t& bodyLength) {
  uint8_t header[HEADERSIZE];
  uint64_t size = 0;
  if (!sizeOf(journal, size) || size < HEADERSIZE) return false;
  if (readAll(journal, header, HEADERSIZE, 0) != ssize_t(HEADERSIZE)) return false;
  if (std::memcmp(header, MAGIC.data(), MAGIC.size()) != 0) return false;
  oldLength = get64(header + 8);
  bodyLength = get64(header + 16);
  if (bodyLength != size - HEADERSIZE) return false;
  Checksum sum;
  std::vector<uint8_t> buffer(BLOCK);
  for (uint64_t at = 0; at < bodyLength;) {
    std::size_t want = std::size_t(std::min<uint64_t>(BLOCK, bodyLength - at));
    if (readAll(journal, buffer.data(), want, off_t(HEADERSIZE + at)) != ssize_t(want))
      return false;
    sum.add(buffer.data(), want);
    at += want;
  }
  return sum.value == get64(header + 24);
}

// Writes every entry's old bytes back, cuts the file to its old length and syncs it.
bool putBack(int journal, int target, uint64_t oldLength, uint64_t bodyLength) {
  std::vector<uint8_t> buffer(BLOCK);
  for (uint64_t at = HEADERSIZE; at < HEADERSIZE + bodyLength;) {
    uint8_t head[ENTRYHEAD];
    if (readAll(journal, head, ENTRYHEAD, off_t(at)) != ssize_t(ENTRYHEAD)) return false;
    uint64_t offset = get64(head);
    uint32_t length = uint32_t(head[8]) | uint32_t(head[9]) << 8 | uint32_t(head[10]) << 16 |
                      uint32_t(head[11]) << 24;
    if (length > BLOCK) return false;
    at += ENTRYHEAD;
    if (readAll(journal, buffer.data(), length, off_t(at)) != ssize_t(length)) return false;
    if (!put(target, buffer.data(), length, off_t(offset))) return false;
    at += length;
  }
  return requestAllowed(FileRequest::Write) && ftruncate(target, off_t(oldLength)) == 0 &&
         sync(target);
}

struct Journal {
  int fd;
  uint64_t at = HEADERSIZE;
  Checksum sum;
  bool add(uint64_t offset, const uint8_t* old, std::size_t length) {
    uint8_t head[ENTRYHEAD];
    put64(head, offset);
    for (int i = 0; i < 4; ++i) head[8 + i] = uint8_t(length >> (8 * i));
    sum.add(head, ENTRYHEAD);
    sum.add(old, length);
    if (!put(fd, head, ENTRYHEAD, off_t(at)) || !put(fd, old, length, off_t(at + ENTRYHEAD)))
      return false;
    at += ENTRYHEAD + length;
    return true;
  }
  bool seal(uint64_t oldLength) {
    uint8_t header[HEADERSIZE];
    std::memcpy(header, MAGIC.data(), MAGIC.size());
    put64(header + 8, oldLength);
    put64(header + 16, at - HEADERSIZE);
    put64(header + 24, sum.value);
    return put(fd, header, HEADERSIZE, 0) && sync(fd);
  }
};

}  // namespace

Status changeInPlace(int dirFd, const std::string& journalName, int journal, int target, int source,
                     std::string& leftOver) {
  uint64_t oldLength = 0, newLength = 0;
  if (!sizeOf(target, oldLength) || !sizeOf(source, newLength))
    return failure("cannot be examined (" + reason() + ")");

  // 1. The old bytes of every block that changes, into the journal, synced with its name.
  std::vector<uint8_t> old(BLOCK), now(BLOCK);
  std::vector<uint64_t> changed;
  Journal record{journal, HEADERSIZE, {}};
  // Until the journal is sealed the file is untouched: a failure only takes the journal away.
  auto abandon = [&](const std::string& what) {
    std::string why = what + " (" + reason() + ")";
    drop(dirFd, journalName);
    return failure(why);
  };
  for (uint64_t at = 0; at < std::max(oldLength, newLength); at += BLOCK) {
    ssize_t a = readAll(target, old.data(), BLOCK, off_t(at));
    ssize_t b = readAll(source, now.data(), BLOCK, off_t(at));
    if (a < 0 || b < 0) return abandon("cannot be read");
    if (a == b && std::memcmp(old.data(), now.data(), std::size_t(a)) == 0) continue;
    changed.push_back(at);
    if (a > 0 && !record.add(at, old.data(), std::size_t(a)))
      return abandon("its rollback journal cannot be written");
  }
  if (!record.seal(oldLength) || !sync(dirFd))
    return abandon("its rollback journal cannot be written");

  // 2. The change, in place, synced.
  bool done = true;
  for (uint64_t at : changed) {
    ssize_t b = readAll(source, now.data(), BLOCK, off_t(at));
    if (b < 0 || (b > 0 && !put(target, now.data(), std::size_t(b), off_t(at)))) {
      done = false;
      break;
    }
  }
  done = done && requestAllowed(FileRequest::Write) && ftruncate(target, off_t(newLength)) == 0 &&
         sync(target);
  if (!done) {
    std::string why = "cannot be written in place (" + reason() + ")";
    if (!putBack(journal, target, oldLength, record.at - HEADERSIZE))
      return failure(why + "; its rollback journal " + journalName +
                     " stays beside it, and the next run puts the old content back");
    // The file is old again, so the journal may go even where it cannot be cleared.
    if (!clear(dirFd, journalName, journal)) drop(dirFd, journalName);
    return failure(why);
  }

  // 3. The journal goes. Should it not clear, it would roll back a finished change on the
  // next run, so the file goes back now and the change is reported as not made.
  if (Status cleared = clear(dirFd, journalName, journal, &leftOver); !cleared) {
    if (!putBack(journal, target, oldLength, record.at - HEADERSIZE))
      return failure(cleared.why() + "; the next run puts the old content back");
    drop(dirFd, journalName);
    return failure(cleared.why() + "; the file was put back as it was");
  }
  return {};
}

Status rollBackFromJournal(int dirFd, const std::string& journalName, int journal, int target) {
  uint64_t oldLength = 0, bodyLength = 0;
  if (complete(journal, oldLength, bodyLength) &&
      (target < 0 || !putBack(journal, target, oldLength, bodyLength)))
    return failure("cannot be put back from its rollback journal " + journalName + " (" + reason() +
                   ")");
  // The file is old again, or was never touched: the journal may simply go. Where its name
  // cannot, it must at least no longer count, or it would undo a later change.
  if (requestAllowed(FileRequest::Remove) && unlinkat(dirFd, journalName.c_str(), 0) == 0) {
    if (requestAllowed(FileRequest::Sync)) (void)fsync(dirFd);
    return {};
  }
  std::string why = reason();
  if (clear(dirFd, journalName, journal)) return {};
  return failure("its rollback journal " + journalName + " cannot be removed (" + why + ")");
}

}  // namespace tov
