// A file changed all or nothing, and still the user's file afterwards.
//
// The usual way is a copy in the file's own directory that takes the file's mode, owner,
// group, ACL and extended attributes; only when it is complete and on disk does it take
// the file's place, in one rename, and the directory is synced. Until then the file is
// untouched, and on any failure the copy goes away. A copy that a killed run left behind
// never replaces anything: the next change of the same file removes it.
//
// A copy cannot always become the same file: another user owns it, it has other hard
// links, its group is not one of the writer's, or an ACL entry or attribute cannot be set
// on a new file. Then the file is changed in place behind a rollback journal, as databases
// do: the bytes about to be overwritten, with their offsets and the old length, are
// written beside the file and synced; the change is made in place and synced; the journal
// is removed. A run that finds a journal left by a crash rolls the file back first
// (rollBackInterruptedChange, under the file's lock). Where not even a journal can be
// written beside the file, the change is refused.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/descriptor.h"
#include "core/result.h"

namespace tov {

enum class ChangeWay { Rename, Journal };

class FileChange {
 public:
  // Prepares a change of `path`, which need not exist yet; a symbolic link is followed, so
  // the file it names is the one changed. status() tells whether that worked.
  explicit FileChange(const std::string& path);
  ~FileChange();
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;

  const Status& status() const { return status_; }
  bool ok() const { return status_.ok() && work_.valid(); }
  ChangeWay way() const { return way_; }
  // Why the file is changed in place rather than replaced ("it has other hard links");
  // empty for a rename.
  const std::string& whyInPlace() const { return whyInPlace_; }
  // Where the new content is made, open for reading and writing: the copy (locked
  // exclusively, so the lock comes with it when it takes the file's place), or for a
  // change in place a nameless scratch file.
  int fd() const { return work_.get(); }

  // Fills fd() with the bytes of the open file `original`, which must be the file at the
  // path.
  Status copyFrom(int original);
  // Writes `bytes` at the start of fd().
  Status write(std::string_view bytes);
  // Puts the new content in the file's place, the one way or the other. On failure the
  // file is as it was (or, where even the rollback failed, its journal stays for the next
  // run to roll it back, and the reason says so).
  Status commit();
  // After a commit: what the change left that it should not have, though the change is
  // made ("its old content stays in .F.RES.tovcopy-abc123 (...)"); empty when nothing.
  const std::string& leftOver() const { return leftOver_; }

 private:
  Status fail(const std::string& what);
  void startCopy();
  void startInPlace(const std::string& why);
  Status commitRename();
  Status commitInPlace();
  // Swaps the copy's name and the file's: done once to put the copy in place, and once
  // more to put the old file back.
  bool exchangeNames();

  std::string path_;      // the file as it really is (a link followed)
  std::string name_;      // its name in its directory
  std::string copyName_;  // the copy's, for a rename
  UniqueFd dir_;
  UniqueFd work_;
  UniqueFd target_;   // the file itself, open for writing, for a change in place
  UniqueFd journal_;  // its rollback journal
  bool journalMade_ = false;
  bool journalKept_ = false;
  ChangeWay way_ = ChangeWay::Rename;
  std::string whyInPlace_;
  bool existed_ = false;
  struct stat original_ {};
  bool committed_ = false;
  std::string leftOver_;
  Status status_;
};

// Removes the copies that changes of `path` killed part-way left beside it. A change still
// under way holds its copy's lock, so its copy stays.
void removeLeftoverCopies(const std::string& path);

// Puts back the old content of `path` where a change in place was cut off, from the
// journal it left beside the file, and removes the journal. Done when there is none. The
// caller holds the file's lock.
Status rollBackInterruptedChange(const std::string& path);

// The journal's name beside a file named `name`.
std::string journalName(const std::string& name);

// Makes `bytes` the whole content of `path`, all or nothing.
Status replaceFile(const std::string& path, std::string_view bytes);

}  // namespace tov
