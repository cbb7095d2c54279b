#include "core/filechange.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <linux/fs.h>  // the directory's flags; the browser's file system has none
#endif

#include "core/filefaults.h"
#include "core/fileidentity.h"
#include "core/files.h"
#include "core/journal.h"

namespace tov {
namespace {

constexpr const char* COPYMARK = ".tovcopy-";
constexpr const char* JOURNALMARK = ".tovjournal";
constexpr std::size_t RANDOMPART = 6;  // mkostemp's XXXXXX
// One copy request moves at most this much, so a large file is copied in a few requests.
constexpr std::size_t COPYCHUNK = 8u << 20;
constexpr std::size_t PLAINCHUNK = 1u << 20;

struct Place {
  std::string path;  // the file itself, a link followed
  std::string dir;
  std::string name;
};

// Where the file really is: a symbolic link is followed, so that the file it names is
// changed and the link stays a link. A link to a file that is not there yet names the file
// to make; a loop of links is left as it is, for the caller's stat to refuse.
Place placeOf(const std::string& path) {
  std::string real = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (lstat(real.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    std::unique_ptr<char, decltype(&free)> resolved(realpath(real.c_str(), nullptr), &free);
    if (resolved) {
      real = resolved.get();
      break;
    }
    std::vector<char> target(std::size_t(PATH_MAX) + 1);
    ssize_t n = readlink(real.c_str(), target.data(), PATH_MAX);
    if (n <= 0) break;
    std::string to(target.data(), std::size_t(n));
    std::size_t slash = real.find_last_of('/');
    if (to[0] == '/' || slash == std::string::npos) {
      real = to;
    } else {
      real.resize(slash + 1);
      real += to;
    }
  }
  std::size_t slash = real.find_last_of('/');
  if (slash == std::string::npos) return {real, ".", real};
  return {real, slash == 0 ? "/" : real.substr(0, slash), real.substr(slash + 1)};
}

std::string copyPrefix(const std::string& name) { return "." + name + COPYMARK; }

std::string reason() { return std::strerror(errno); }

bool removeEntry(int dirFd, const std::string& name) {
  return requestAllowed(FileRequest::Remove) && unlinkat(dirFd, name.c_str(), 0) == 0;
}

// A directory marked append-only or immutable (chattr +a, +i) lets a copy or a journal be
// made but never removed: better to refuse before anything is left there for good.
bool keepsEverything(int dirFd) {
#ifdef FS_IOC_GETFLAGS
  int flags = 0;
  if (ioctl(dirFd, FS_IOC_GETFLAGS, &flags) != 0) return false;  // no such flags here
  return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
  (void)dirFd;
  return false;
#endif
}

enum class Side { Either, Reading, Writing };

// Copies `length` bytes at `at` from one file to the same place in another. The kernel
// copies (sharing extents where the file system can); where it cannot, a plain read and
// write. Answers the bytes copied, 0 at the end of `from`, or -1 with errno and the side
// that failed, where that can be told.
ssize_t copyRange(int from, int to, off_t at, std::size_t length, Side& failed) {
  failed = Side::Either;
#ifndef __EMSCRIPTEN__  // the browser's in-memory file system has no kernel to copy
  off_t in = at, out = at;
  ssize_t n = copy_file_range(from, &in, to, &out, length, 0);
  if (n >= 0) return n;
  if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return -1;
#endif
  std::vector<uint8_t> buffer(std::min(length, PLAINCHUNK));
  ssize_t got = readAll(from, buffer.data(), buffer.size(), at);
  failed = Side::Reading;
  if (got <= 0) return got;
  failed = Side::Writing;
  return writeAll(to, buffer.data(), std::size_t(got), at) ? got : -1;
}

// A nameless file for the new content of a change in place: in the file's directory,
// where it costs no second disk, else in the temporary directory.
UniqueFd scratchFile(int dirFd) {
  UniqueFd fd = openFdAt(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (!fd) fd = openFd(P_tmpdir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return fd;
}

}  // namespace

std::string journalName(const std::string& name) { return "." + name + JOURNALMARK; }

FileChange::FileChange(const std::string& path) {
  Place place = placeOf(path);
  path_ = place.path;
  name_ = place.name;
  existed_ = stat(path_.c_str(), &original_) == 0;
  if (!existed_ && errno == ELOOP) {
    status_ = failure("a loop of symbolic links");
    return;
  }
  if (existed_ && !S_ISREG(original_.st_mode)) {
    status_ = failure("not a regular file");
    return;
  }
  dir_ = openFd(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!dir_) {
    status_ = failure("its directory cannot be opened (" + reason() + ")");
    return;
  }
  if (keepsEverything(dir_.get())) {
    status_ = failure(
        "its directory is append-only or immutable (chattr), so no copy or rollback journal "
        "could be removed from it");
    return;
  }
  std::string why = existed_ ? whyNoCopyCanBeTheFile(original_) : "";
  if (why.empty()) startCopy();
  if (status_.ok() && !work_.valid()) startInPlace(why.empty() ? whyInPlace_ : why);
}

void FileChange::startCopy() {
  std::string pattern = copyPrefix(name_) + std::string(RANDOMPART, 'X');
  // mkostemp takes a path: the directory's own descriptor names it, whatever the path was.
  std::string full = "/proc/self/fd/" + std::to_string(dir_.get()) + "/" + pattern;
  int fd = -1;
  if (!requestAllowed(FileRequest::Create) || (fd = mkostemp(full.data(), O_CLOEXEC)) < 0) {
    status_ = failure("cannot make a copy in the same directory (" + reason() + ")");
    return;
  }
  work_.reset(fd);
  copyName_ = full.substr(full.find_last_of('/') + 1);
  // Nobody else knows the copy yet, so this never waits.
  flock(fd, LOCK_EX | LOCK_NB);
  if (!existed_) return;
  Status identity = takeIdentity(fd, path_, original_);
  if (identity) return;
  // This copy cannot become the file: the file is changed in place instead.
  removeEntry(dir_.get(), copyName_);
  work_.reset();
  copyName_.clear();
  whyInPlace_ = identity.why();
}

void FileChange::startInPlace(const std::string& why) {
  way_ = ChangeWay::Journal;
  whyInPlace_ = why;
  target_ = openFd(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat opened {};
  if (!target_ || fstat(target_.get(), &opened) != 0 || !sameFile(opened, original_)) {
    status_ = failure("cannot be opened for writing (" + reason() + ")");
    return;
  }
  if (!requestAllowed(FileRequest::Create)) {
    status_ = failure("cannot write a rollback journal beside it (" + reason() + ")");
    return;
  }
  // Made before anything else, so that a directory that takes no journal is known before
  // any work; empty, it means nothing to the next run.
  auto create = [&] {
    return openFdAt(dir_.get(), journalName(name_).c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, original_.st_mode & 0666);
  };
  journal_ = create();
  // One already there was cleared by a change that could not remove it, or left by a crash
  // (the caller holds the lock, so no change is under way): it goes first.
  if (!journal_ && errno == EEXIST && rollBackInterruptedChange(path_)) journal_ = create();
  if (!journal_) {
    status_ =
        failure(errno == EEXIST ? "the rollback journal of an interrupted change is still beside it"
                                : "cannot write a rollback journal beside it (" + reason() + ")");
    return;
  }
  journalMade_ = true;
  // Whoever may write the file may roll it back: the journal takes the file's group and
  // mode bits, whatever the umask. Both are a courtesy to the next writer: a journal only
  // this user can read still rolls the file back for this user.
  [[maybe_unused]] int grouped = fchown(journal_.get(), uid_t(-1), original_.st_gid);
  (void)fchmod(journal_.get(), original_.st_mode & 0666);
  work_ = scratchFile(dir_.get());
  if (!work_) status_ = failure("cannot make a scratch file for the change (" + reason() + ")");
}

FileChange::~FileChange() {
  if (work_ && way_ == ChangeWay::Rename && !committed_) removeEntry(dir_.get(), copyName_);
  if (journalMade_ && !journalKept_) removeEntry(dir_.get(), journalName(name_));
}

Status FileChange::fail(const std::string& what) {
  if (status_.ok()) status_ = failure(what);
  return status_;
}

Status FileChange::copyFrom(int original) {
  if (!ok()) return status_;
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
      ssize_t n = copyRange(original, fd(), done + off_t(moved), writable - moved, failed);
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
    if (way_ == ChangeWay::Rename)
      sync_file_range(fd(), done, off_t(writable), SYNC_FILE_RANGE_WRITE);
#endif
    done += off_t(writable);
    if (readable < want) return fail(unreadable + std::strerror(readError) + ")");
    if (writable < readable) return fail(unwritable + std::strerror(writeError) + ")");
  }
  return {};
}

Status FileChange::write(std::string_view bytes) {
  if (!ok()) return status_;
  std::size_t want = bytes.size();
  std::size_t allowed = allowedBytes(FileRequest::Write, want);
  int error = errno;
  if (!writeAll(fd(), bytes.data(), allowed, 0))
    return fail("the copy cannot be written (" + reason() + ")");
  if (allowed < want)
    return fail(std::string("the copy cannot be written (") + std::strerror(error) + ")");
  return {};
}

Status FileChange::commit() {
  if (!ok()) return status_;
  return way_ == ChangeWay::Rename ? commitRename() : commitInPlace();
}

bool FileChange::exchangeNames() {
#ifdef RENAME_EXCHANGE
  return renameat2(dir_.get(), copyName_.c_str(), dir_.get(), name_.c_str(), RENAME_EXCHANGE) == 0;
#else
  return false;  // the browser's file system has no exchange: the plain rename serves
#endif
}

Status FileChange::commitRename() {
  if (existed_) {
    // Writing may have cleared set-id bits: the mode again, and the identity checked.
    if (Status kept = keepsIdentity(fd(), original_); !kept) return fail(kept.why());
  } else {
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd(), 0666 & ~mask) != 0)
      return fail("the new file's mode cannot be set (" + reason() + ")");
  }
  if (!requestAllowed(FileRequest::Sync) || fsync(fd()) != 0)
    return fail("the copy cannot be synced to disk (" + reason() + ")");

  // Exchanging the names keeps the old file at hand until the directory is on disk, so
  // that a failed directory sync can still put it back. Where the file system cannot
  // exchange (or the file is new), a plain rename.
  if (!requestAllowed(FileRequest::Rename))
    return fail("the copy cannot take the file's place (" + reason() + ")");
  bool exchanged = existed_ && exchangeNames();
  if (!exchanged && renameat(dir_.get(), copyName_.c_str(), dir_.get(), name_.c_str()) != 0)
    return fail("the copy cannot take the file's place (" + reason() + ")");
  committed_ = true;

  if (!requestAllowed(FileRequest::Sync) || fsync(dir_.get()) != 0) {
    std::string why = "the directory cannot be synced to disk (" + reason() + ")";
    // Put the old file back. Where that cannot be done (no exchange, or it fails too) the
    // change stands and is reported as made, though a power cut might still undo it.
    if (exchanged && exchangeNames()) {
      committed_ = false;  // the copy's name holds the new bytes again
      return fail(why);
    }
  }
  // The old file now has the copy's name. Should it stay, the change is made all the same,
  // and the next change of the file removes it.
  if (exchanged && !removeEntry(dir_.get(), copyName_))
    leftOver_ =
        "its old content stays in " + copyName_ + " (" + reason() + "); the next change removes it";
  return {};
}

Status FileChange::commitInPlace() {
  if (!requestAllowed(FileRequest::Sync) || fsync(fd()) != 0)
    return fail("the new content cannot be synced (" + reason() + ")");
  Status changed =
      changeInPlace(dir_.get(), journalName(name_), journal_.get(), target_.get(), fd(), leftOver_);
  // A journal that could not be cleared after a failed rollback is the next run's to use.
  // changeInPlace removes the journal itself, or keeps it for the next run's rollback.
  journalKept_ = true;
  committed_ = changed.ok();
  return changed ? Status{} : fail(changed.why());
}

void removeLeftoverCopies(const std::string& path) {
  Place place = placeOf(path);
  std::string prefix = copyPrefix(place.name);
  UniqueFd dirFd = openFd(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!dirFd) return;
  DIR* dir = fdopendir(fcntl(dirFd.get(), F_DUPFD_CLOEXEC, 0));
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
    UniqueFd fd =
        openFdAt(dirFd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (!fd) continue;
    struct stat info {};
    if (fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
        flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
      removeEntry(dirFd.get(), name);
  }
}

Status rollBackInterruptedChange(const std::string& path) {
  Place place = placeOf(path);
  UniqueFd dir = openFd(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!dir) return {};
  std::string name = journalName(place.name);
  UniqueFd journal = openFdAt(dir.get(), name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  // One that may only be read is enough to put the file back and remove it.
  if (!journal && errno == EACCES)
    journal = openFdAt(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (!journal) {
    if (errno == ENOENT) return {};
    return failure("the rollback journal " + name + " of an interrupted change cannot be opened (" +
                   reason() + ")");
  }
  UniqueFd target = openFd(place.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return rollBackFromJournal(dir.get(), name, journal.get(), target.get());
}

Status replaceFile(const std::string& path, std::string_view bytes) {
  removeLeftoverCopies(path);
  FileChange change(path);
  if (Status written = change.write(bytes); !written) return written;
  return change.commit();
}

}  // namespace tov
