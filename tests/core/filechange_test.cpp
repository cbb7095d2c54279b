// Whole files replaced all or nothing: what the copy carries over, where it goes, and the
// copies that killed changes leave behind.
#include "core/filechange.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/filefaults.h"
#include "harness.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct stat statOf(const std::filesystem::path& p) {
  struct stat info {};
  EXPECT_EQ(lstat(p.c_str(), &info), 0) << p;
  return info;
}

TEST(FileChange, ReplacesTheContentAndKeepsModeAndOwner) {
  TempDir dir;
  auto file = dir / "F.RES";
  fixtures::writeFile(file, Bytes(5000, 7));
  ASSERT_EQ(chmod(file.c_str(), 02640), 0);
  // Another owner where the test may give one (as root); the mode must survive either way.
  bool otherOwner = chown(file.c_str(), 1234, 5678) == 0;
  Status replaced = replaceFile(file, "new");
  ASSERT_TRUE(replaced) << replaced.why();
  EXPECT_EQ(fixtures::readFile(file), bytesOf("new"));
  struct stat after = statOf(file);
  EXPECT_EQ(after.st_mode & 07777, 02640u);
  if (otherOwner) {
    EXPECT_EQ(after.st_uid, 1234u);
    EXPECT_EQ(after.st_gid, 5678u);
  }
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"F.RES"}) << "no copy left";
}

TEST(FileChange, ANewFileGetsTheModeTheUmaskAllows) {
  TempDir dir;
  mode_t old = umask(027);
  Status made = replaceFile(dir / "NEW.RES", "x");
  umask(old);
  ASSERT_TRUE(made) << made.why();
  EXPECT_EQ(statOf(dir / "NEW.RES").st_mode & 0777, 0640u);
}

// A link stays a link, whether its file is there or not yet: a link to a file not there yet
// names the file to make.
TEST(FileChange, ALinkStaysALinkAndItsFileGetsTheChange) {
  for (bool fileThere : {true, false}) {
    SCOPED_TRACE(fileThere ? "file there" : "dangling link");
    TempDir dir;
    if (fileThere) fixtures::writeFile(dir / "REAL.RES", bytesOf("old"));
    std::filesystem::create_symlink("REAL.RES", dir / "TOV.RES");
    Status replaced = replaceFile(dir / "TOV.RES", "new");
    ASSERT_TRUE(replaced) << replaced.why();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "TOV.RES"));
    EXPECT_EQ(fixtures::readFile(dir / "REAL.RES"), bytesOf("new"));
  }
}

TEST(FileChange, ALoopOfLinksIsRefusedAsSuch) {
  TempDir dir;
  std::filesystem::create_symlink("B.RES", dir / "A.RES");
  std::filesystem::create_symlink("A.RES", dir / "B.RES");
  Status replaced = replaceFile(dir / "A.RES", "new");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.why(), "a loop of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "A.RES"));
}

// The change is made; the old content that could not be removed is named, for the next
// change to remove.
TEST(FileChange, AnOldFileThatStaysIsSaidAndTheNextChangeRemovesIt) {
  TempDir dir;
  auto file = dir / "F.RES";
  fixtures::writeFile(file, bytesOf("old"));
  {
    FileChange change(file);
    ASSERT_TRUE(change.ok());
    ASSERT_TRUE(change.write("new"));
    injectFault(FileRequest::Remove, 1, 0, EIO);
    Status done = change.commit();
    clearFileFaults();
    ASSERT_TRUE(done) << done.why();
    EXPECT_EQ(change.leftOver().rfind("its old content stays in .F.RES.tovcopy-", 0), 0u)
        << change.leftOver();
  }
  EXPECT_EQ(fixtures::readFile(file), bytesOf("new"));
  EXPECT_EQ(filesIn(dir.path()).size(), 2u);
  ASSERT_TRUE(replaceFile(file, "newer"));
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"F.RES"});
}

// In place, behind the journal: whichever write or sync fails, the file is at once exactly
// as it was (or the change is complete), and no journal stays behind.
TEST(FileChange, AFailureInPlaceRollsBackAtOnce) {
  Bytes old(200000, 1), fresh(150000, 2);
  for (FileRequest kind : {FileRequest::Write, FileRequest::Sync}) {
    int failed = 0;
    for (int nth = 1;; ++nth) {
      TempDir dir;
      auto file = dir / "F.RES";
      fixtures::writeFile(file, old);
      std::filesystem::create_hard_link(file, dir / "LINK.RES");
      injectFault(kind, nth);
      Status done = replaceFile(file, std::string(fresh.begin(), fresh.end()));
      bool fired = !faultPending(kind);
      clearFileFaults();
      EXPECT_EQ(fixtures::readFile(file), done ? fresh : old) << done.why() << " at " << nth;
      EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"F.RES", "LINK.RES"}))
          << done.why() << " at " << nth;
      if (!fired) break;
      failed += done ? 0 : 1;
    }
    EXPECT_GE(failed, 2) << "the journal and the file, at the least";
  }
}

// A journal whose name cannot be removed is cleared first: the change stands, the journal is
// named, and the next change removes it.
TEST(FileChange, AJournalThatStaysIsClearedSaidAndRemovedNextTime) {
  TempDir dir;
  auto file = dir / "F.RES";
  fixtures::writeFile(file, bytesOf("old"));
  std::filesystem::create_hard_link(file, dir / "LINK.RES");
  {
    FileChange change(file);
    ASSERT_EQ(change.way(), ChangeWay::Journal);
    ASSERT_TRUE(change.write("new"));
    injectFault(FileRequest::Remove, 1, 0, EIO);
    Status done = change.commit();
    clearFileFaults();
    ASSERT_TRUE(done) << done.why();
    EXPECT_EQ(change.leftOver(),
              "its cleared rollback journal .F.RES.tovjournal stays (Input/output error); the "
              "next change removes it");
  }
  EXPECT_EQ(fixtures::readFile(file), bytesOf("new"));
  ASSERT_TRUE(rollBackInterruptedChange(file));
  EXPECT_EQ(fixtures::readFile(file), bytesOf("new")) << "a cleared journal puts nothing back";
  fixtures::writeFile(dir / ".F.RES.tovjournal", {});  // as a change cut off at its start
  ASSERT_TRUE(replaceFile(file, "newer"));
  EXPECT_EQ(fixtures::readFile(dir / "LINK.RES"), bytesOf("newer"));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"F.RES", "LINK.RES"}));
}

TEST(FileChange, NoCopyBesideTheFileIsRefusedWithTheReason) {
  TempDir dir;
  auto file = dir / "F.RES";
  fixtures::writeFile(file, bytesOf("old"));
  InjectedState injected;
  injectFault(FileRequest::Create, 1, 0, EACCES);
  Status replaced = replaceFile(file, "new");
  clearFileFaults();
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.why(), "cannot make a copy in the same directory (Permission denied)");
  EXPECT_EQ(fixtures::readFile(file), bytesOf("old"));
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"F.RES"});
}

TEST(FileChange, SomethingOtherThanAFileIsNeverReplaced) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
  Status replaced = replaceFile(dir / "PIPE", "x");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.why(), "not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE"));
}

// A copy made of another file's bytes would put that file in this one's place.
TEST(FileChange, IsNeverMadeOfAnotherFile) {
  TempDir dir;
  fixtures::writeFile(dir / "F.RES", bytesOf("old"));
  fixtures::writeFile(dir / "G.RES", bytesOf("other"));
  int other = open((dir / "G.RES").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  {
    FileChange change(dir / "F.RES");
    ASSERT_TRUE(change.ok()) << change.status().why();
    Status copied = change.copyFrom(other);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.why(), "is not the file open for the change");
  }
  close(other);
  EXPECT_EQ(fixtures::readFile(dir / "F.RES"), bytesOf("old"));
  EXPECT_EQ(fixtures::readFile(dir / "G.RES"), bytesOf("other"));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"F.RES", "G.RES"}));
}

TEST(FileChange, LeftOversGoCopiesStillInUseAndOtherFilesStay) {
  TempDir dir;
  fixtures::writeFile(dir / "F.RES", bytesOf("old"));
  for (const char* name :
       {".F.RES.tovcopy-abc123", ".F.RES.tovcopy-xyz789", ".F.RES.tovcopy-toolong1",
        ".G.RES.tovcopy-abc123", "F.RES.tovcopy-abc123"})
    fixtures::writeFile(dir / name, bytesOf("junk"));
  // A change still under way holds its copy's lock.
  int live = open((dir / ".F.RES.tovcopy-xyz789").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  removeLeftoverCopies(dir / "F.RES");
  close(live);
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{".F.RES.tovcopy-toolong1", ".F.RES.tovcopy-xyz789",
                                      ".G.RES.tovcopy-abc123", "F.RES", "F.RES.tovcopy-abc123"}));
}

}  // namespace
}  // namespace tov::test
