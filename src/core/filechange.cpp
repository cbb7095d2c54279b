#include "core/filechange.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "core/filefaults.h"
#include "core/files.h"

namespace tov {
namespace {

constexpr const char* COPYMARK = ".tovcopy-";
constexpr std::size_t RANDOMPART = 6;  // mkostemp's XXXXXX
// One copy request moves at most this much, so a large file is copied in a few requests.
constexpr std::size_t COPYCHUNK = 8u << 20;
constexpr std::size_t PLAINCHUNK = 1u << 20;

struct Place {
  std::string dir;
  std::string name;
};

// Where the file really is: a symbolic link is followed, so that the file it names is
// replaced and the link stays a link.
Place placeOf(const std::string& path) {
  std::string real = path;
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (resolved) real = resolved.get();
  }
  std::size_t slash = real.find_last_of('/');
  if (slash == std::string::npos) return {".", real};
  return {slash == 0 ? "/" : real.substr(0, slash), real.substr(slash + 1)};
}

std::string copyPrefix(const std::string& name) { return "." + name + COPYMARK; }

std::string reason() { return std::strerror(errno); }

bool removeEntry(int dirFd, const std::string& name) {
  return requestAllowed(FileRequest::Remove) && unlinkat(dirFd, name.c_str(), 0) == 0;
}

enum class Side { Either, Reading, Writing };

// Copies `length` bytes at `at` from one file to the same place in another. The kernel
// copies (sharing extents where the file system can); where it cannot, a plain read and
// write. Answers the bytes copied, 0 at the end of `from`, or -1 with errno and the side
// that failed, where that can be told.
ssize_t copyRange(int from, int to, off_t at, std::size_t length, Side& failed) {
#ifdef __EMSCRIPTEN__
  static bool plain = true;  // the browser's in-memory file system: no kernel to copy
#else
  static bool plain = false;
#endif
  failed = Side::Either;
  if (!plain) {
#ifndef __EMSCRIPTEN__
    off_t in = at, out = at;
    ssize_t n = copy_file_range(from, &in, to, &out, length, 0);
    if (n >= 0) return n;
    if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return -1;
    plain = true;
#endif
  }
  std::vector<uint8_t> buffer(std::min(length, PLAINCHUNK));
  ssize_t got = pread(from, buffer.data(), buffer.size(), at);
  failed = Side::Reading;
  if (got <= 0) return got;
  failed = Side::Writing;
  return pwrite(to, buffer.data(), std::size_t(got), at);
}

}  // namespace

FileChange::FileChange(const std::string& path) {
  Place place = placeOf(path);
  name_ = place.name;
  existed_ = stat(path.c_str(), &original_) == 0;
  if (existed_ && !S_ISREG(original_.st_mode)) {
    why_ = "not a regular file";
    return;
  }
  dirFd_ = open(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string pattern = place.dir + "/" + copyPrefix(name_) + std::string(RANDOMPART, 'X');
  if (dirFd_ < 0 || !requestAllowed(FileRequest::Create) ||
      (fd_ = mkostemp(pattern.data(), O_CLOEXEC)) < 0) {
    fail("cannot make a copy in the same directory (" + reason() + ")");
    return;
  }
  copyName_ = pattern.substr(pattern.find_last_of('/') + 1);
  // Nobody else knows the copy yet, so this never waits.
  flock(fd_, LOCK_EX | LOCK_NB);
}

FileChange::~FileChange() {
  if (fd_ >= 0) {
    if (!committed_) removeEntry(dirFd_, copyName_);
    close(fd_);
  }
  if (dirFd_ >= 0) close(dirFd_);
}

bool FileChange::fail(const std::string& what) {
  if (why_.empty()) why_ = what;
  return false;
}

bool FileChange::copyFrom(int original) {
  const std::string unreadable = "cannot be read (";
  const std::string unwritable = "the copy cannot be written (";
  const std::string uncopied = "cannot be copied (";
  struct stat info {};
  if (fstat(original, &info) != 0) return fail(unreadable + reason() + ")");
  // The copy takes the place of the file at the path, so it is made of that file's bytes
  // and never of another's.
  if (!existed_ || !sameFile(info, original_)) return fail("is not the file open for the change");
  off_t done = 0;
  while (done < info.st_size) {
    std::size_t want = std::min<std::size_t>(COPYCHUNK, std::size_t(info.st_size - done));
    // A request that an injected fault cuts short still moves what it lets through.
    std::size_t readable = allowedBytes(FileRequest::Read, want);
    int readError = errno;
    std::size_t writable = readable == 0 ? 0 : allowedBytes(FileRequest::Write, readable);
    int writeError = errno;
    for (std::size_t moved = 0; moved < writable;) {
      Side failed = Side::Either;
      ssize_t n = copyRange(original, fd_, done + off_t(moved), writable - moved, failed);
      if (n < 0) {
        const std::string& what = failed == Side::Reading   ? unreadable
                                  : failed == Side::Writing ? unwritable
                                                            : uncopied;
        return fail(what + reason() + ")");
      }
      if (n == 0) return fail(unreadable + "it ended early)");
      moved += std::size_t(n);
    }
    // The disk starts on this part while the next one is copied, so the sync at the end
    // has little left to wait for.
#ifndef __EMSCRIPTEN__
    sync_file_range(fd_, done, off_t(writable), SYNC_FILE_RANGE_WRITE);
#endif
    done += off_t(writable);
    if (readable < want) return fail(unreadable + std::strerror(readError) + ")");
    if (writable < readable) return fail(unwritable + std::strerror(writeError) + ")");
  }
  return true;
}

bool FileChange::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t want = bytes.size() - done;
    std::size_t allowed = allowedBytes(FileRequest::Write, want);
    int error = errno;
    for (std::size_t moved = 0; moved < allowed;) {
      ssize_t n = pwrite(fd_, bytes.data() + done + moved, allowed - moved, off_t(done + moved));
      if (n <= 0) return fail("the copy cannot be written (" + reason() + ")");
      moved += std::size_t(n);
    }
    done += allowed;
    if (allowed < want)
      return fail(std::string("the copy cannot be written (") + std::strerror(error) + ")");
  }
  return true;
}

bool FileChange::exchangeNames() {
#ifdef RENAME_EXCHANGE
  return renameat2(dirFd_, copyName_.c_str(), dirFd_, name_.c_str(), RENAME_EXCHANGE) == 0;
#else
  return false;  // the browser's file system has no exchange: the plain rename serves
#endif
}

bool FileChange::commit() {
  if (!ok()) return false;
  if (existed_) {
    // The owner first: changing it may clear the set-id bits the mode then puts back. Only
    // root may give a file away; anyone else keeps the copy as their own, as an editor does.
    if (fchown(fd_, original_.st_uid, original_.st_gid) != 0) {
      // not allowed: the copy stays the writer's
    }
    fchmod(fd_, original_.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
  if (!requestAllowed(FileRequest::Sync) || fsync(fd_) != 0)
    return fail("the copy cannot be synced to disk (" + reason() + ")");

  // Exchanging the names keeps the old file at hand until the directory is on disk, so
  // that a failed directory sync can still put it back. Where the file system cannot
  // exchange (or the file is new), a plain rename.
  if (!requestAllowed(FileRequest::Rename))
    return fail("the copy cannot take the file's place (" + reason() + ")");
  bool exchanged = existed_ && exchangeNames();
  if (!exchanged && renameat(dirFd_, copyName_.c_str(), dirFd_, name_.c_str()) != 0)
    return fail("the copy cannot take the file's place (" + reason() + ")");
  committed_ = true;

  if (!requestAllowed(FileRequest::Sync) || fsync(dirFd_) != 0) {
    std::string why = "the directory cannot be synced to disk (" + reason() + ")";
    // Put the old file back. Where that cannot be done (no exchange, or it fails too) the
    // change stands and is reported as made, though a power cut might still undo it.
    if (exchanged && exchangeNames()) {
      committed_ = false;  // the copy's name holds the new bytes again
      return fail(why);
    }
  }
  if (exchanged) removeEntry(dirFd_, copyName_);  // the old file; a left-over one goes next time
  return true;
}

void removeLeftoverCopies(const std::string& path) {
  Place place = placeOf(path);
  std::string prefix = copyPrefix(place.name);
  int dirFd = open(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = fdopendir(fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
  std::vector<std::string> leftovers;
  if (dir != nullptr) {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() == prefix.size() + RANDOMPART && name.compare(0, prefix.size(), prefix) == 0)
        leftovers.push_back(name);
    }
    closedir(dir);
  }
  // A copy whose change is still under way is locked by it; only unlocked ones are
  // left-overs.
  for (const std::string& name : leftovers) {
    int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      removeEntry(dirFd, name);
    close(fd);
  }
  close(dirFd);
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& why) {
  removeLeftoverCopies(path);
  FileChange change(path);
  bool done = change.ok() && change.write(bytes) && change.commit();
  if (!done) why = change.why();
  return done;
}

}  // namespace tov
