// One writer at a time: advisory locks (flock) on the files the installer and its tools
// change. A writer holds the lock exclusively, a reader shared. The lock belongs to the
// open file, so it goes with a descriptor into every copy of it and ends with the last close.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "core/descriptor.h"
#include "core/result.h"

namespace tov {

enum class LockMode { Shared, Exclusive };

enum class LockResult {
  Taken,
  InUse,     // another program held it for the whole wait
  Replaced,  // taken, but meanwhile a writer put a new file in the path's place: open again
  NoFile,    // the path names no file that can be opened
  // A change in place cut off by a crash left a rollback journal that could not be applied.
  Interrupted,
};

// The code a lock's failure carries (Taken when it did not fail).
template <class T>
LockResult lockResultOf(const Result<T>& locked) {
  return locked ? LockResult::Taken : LockResult(locked.code());
}

// Told once, when the lock is found taken, who holds it: "process 123 (tovtool)", or
// "another program" when that cannot be told.
using InUseNotice = std::function<void(const std::string& holder)>;

// How long a program waits for a lock that another holds, before it gives up.
constexpr std::chrono::milliseconds LOCKWAIT{2000};
void setLockWait(std::chrono::milliseconds wait);  // for tests

// Takes the lock on the open file `fd`, which was opened by the name `path`, waiting at
// at most LOCKWAIT (or what a test set) while another program holds it.
LockResult lockFile(int fd, const std::string& path, LockMode mode, const InUseNotice& inUse);

// Who holds a lock on the file open at `fd`, as lockFile's notice gives it.
std::string lockHolder(int fd);

// The line that tells the user: "TOV.RES is in use by process 123 (tovtool); waiting up to
// 2 seconds".
std::string inUseLine(const std::string& file, const std::string& holder);
// The words after the wait, when the file stayed in use: "gave up waiting after 2 seconds;
// nothing changed" (after the file's name).
std::string gaveUpLine();

// A lock on a file by its name, held on a descriptor of its own until the object goes.
// Used where the work itself opens the file on other descriptors (streams, for instance).
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Opens `path` for reading and locks it; opens again when the file was replaced. A
  // failure's code is a LockResult.
  Status take(const std::string& path, LockMode mode, const InUseNotice& inUse);
  void release();

 private:
  UniqueFd fd_;
};

// Opens `path` with `open` (which answers a descriptor or -1) and locks it; when a writer
// replaced the file during the wait, closes it with `close` and opens the new one. Once it
// holds the lock, it rolls back a change in place that a crash cut off. The descriptor, or
// a failure whose code is a LockResult (NoFile, InUse, Interrupted).
Result<int> openLocked(const std::string& path, const std::function<int()>& open,
                       const std::function<void(int)>& close, LockMode mode,
                       const InUseNotice& inUse);

}  // namespace tov
