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

TEST(FileChange, ALinkStaysALinkAndItsFileChanges) {
  TempDir dir;
  fixtures::writeFile(dir / "REAL.RES", bytesOf("old"));
  std::filesystem::create_symlink("REAL.RES", dir / "TOV.RES");
  Status replaced = replaceFile(dir / "TOV.RES", "new");
  ASSERT_TRUE(replaced) << replaced.why();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "TOV.RES"));
  EXPECT_EQ(fixtures::readFile(dir / "REAL.RES"), bytesOf("new"));
}

TEST(FileChange, NoCopyBesideTheFileIsRefusedWithTheReason) {
  TempDir dir;
  auto file = dir / "F.RES";
  fixtures::writeFile(file, bytesOf("old"));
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
