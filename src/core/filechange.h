// A file changed all or nothing. The change is made on a copy in the file's own directory;
// only when the copy is complete and on disk does it take the file's place, in one rename,
// and the directory is synced. Until then the file is untouched, and on any failure the
// copy goes away. A copy that a killed run left behind never replaces anything: the next
// change of the same file removes it.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tov {

class FileChange {
 public:
  // Makes an empty copy beside `path`, which need not exist yet; a symbolic link is
  // followed, so the file it names is the one replaced. ok() tells whether that worked.
  explicit FileChange(const std::string& path);
  ~FileChange();
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The copy, open for reading and writing and locked exclusively, so that the lock comes
  // with it when it takes the file's place.
  int fd() const { return fd_; }

  // Fills the copy with the bytes of the open file `original`, which must be the file at
  // the path.
  bool copyFrom(int original);
  // Writes `bytes` at the start of the copy.
  bool write(std::string_view bytes);
  // Syncs the copy, gives it the file's mode (and owner where allowed), puts it in the
  // file's place and syncs the directory. False, with the file as it was, on any failure.
  bool commit();

  // What went wrong, for a message: "cannot make a copy in the same directory (Permission
  // denied)".
  const std::string& why() const { return why_; }

 private:
  bool fail(const std::string& what);
  // Swaps the copy's name and the file's: done once to put the copy in place, and once
  // more to put the old file back.
  bool exchangeNames();

  std::string name_;      // the file's name in its directory
  std::string copyName_;  // the copy's
  int dirFd_ = -1;
  int fd_ = -1;
  bool existed_ = false;
  struct stat original_ {};
  bool committed_ = false;
  std::string why_;
};

// Removes the copies that changes of `path` killed part-way left beside it. A change still
// under way holds its copy's lock, so its copy stays.
void removeLeftoverCopies(const std::string& path);

// Makes `bytes` the whole content of `path`, all or nothing. False with `why` on failure.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace tov
