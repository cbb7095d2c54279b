// A change keeps the file the user's: owner, group, mode, ACL, attributes and links, for
// root and for a member of a shared installation's group. Each row says which way the
// change goes (a copy renamed into place, or in place behind a journal) for each runner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

#include "core/filechange.h"
#include "harness.h"
#include "users.h"

namespace tov::test {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Old and new content of several 64 KiB blocks, differing in the middle and in length, so
// that a change in place has blocks to keep, to overwrite and to cut off.
Bytes oldContent() {
  Bytes b(300000);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7);
  return b;
}
std::string newContent() {
  Bytes b = oldContent();
  b.resize(200000);
  for (std::size_t i = 100000; i < 100100; ++i) b[i] = 0xEE;
  return std::string(b.begin(), b.end());
}

// A POSIX ACL as the kernel stores it in system.posix_acl_access: user::rw- user:1:rw-
// group::r-- mask::rw- other::---.
std::string namedUserAcl() {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const Entry entries[] = {
      {0x01, 6, ~0u}, {0x02, 6, 1}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
  std::string acl{2, 0, 0, 0};
  for (const Entry& e : entries)
    for (uint32_t v : {uint32_t(e.tag | e.perm << 16), e.id})
      for (int i = 0; i < 4; ++i) acl += char(v >> (8 * i));
  return acl;
}

using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const fs::path& file) {
  Attributes all;
  char names[4096];
  ssize_t n = listxattr(file.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n;) {
    std::string name(names + at);
    char value[4096];
    ssize_t v = getxattr(file.c_str(), name.c_str(), value, sizeof value);
    all[name] = v < 0 ? "?" : std::string(value, std::size_t(v));
    at += ssize_t(name.size() + 1);
  }
  return all;
}

bool userAttributesWork(const fs::path& dir) {
  fs::path probe = dir / "probe";
  fixtures::writeFile(probe, {1});
  bool works = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(probe);
  return works;
}

// A scratch directory where user.* attributes work: the temporary directory where it keeps
// them (ext4, and tmpfs since Linux 6.6), else one beside the tests in the build tree.
std::unique_ptr<TempDir> directoryWithAttributes() {
  auto dir = std::make_unique<TempDir>();
  if (userAttributesWork(dir->path())) return dir;
  const char* saved = getenv("TMPDIR");
  std::string kept = saved ? saved : "";
  setenv("TMPDIR", fs::current_path().c_str(), 1);
  dir = std::make_unique<TempDir>();
  if (saved)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  return userAttributesWork(dir->path()) ? std::move(dir) : nullptr;
}

struct Place {
  fs::path dir, file;
};

void own(const fs::path& p, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(chown(p.c_str(), uid, gid), 0) << p;
  ASSERT_EQ(chmod(p.c_str(), mode), 0) << p;
}

struct Row {
  const char* name;
  void (*prepare)(const Place&);
  std::optional<ChangeWay> asUser, asRoot;  // nothing: refused
  bool needsUserAttributes = false;
};

const Row ROWS[] = {
    // Owned by another member of the group: only its owner or root could give a copy
    // that owner, so the group member changes it in place.
    {"group_shared_installation",
     [](const Place& p) {
       own(p.dir, OTHERUSER, SHAREDGROUP, 02770);
       own(p.file, OTHERUSER, SHAREDGROUP, 0660);
     },
     ChangeWay::Journal, ChangeWay::Rename},
    // The writer's own file in the shared group: the copy takes the group, not the
    // writer's own group.
    {"own_file_in_shared_group",
     [](const Place& p) {
       own(p.dir, OTHERUSER, SHAREDGROUP, 0770);
       own(p.file, SPAREUSER, SHAREDGROUP, 0640);
     },
     ChangeWay::Rename, ChangeWay::Rename},
    {"another_users_file",
     [](const Place& p) {
       own(p.dir, 0, 0, 0777);
       own(p.file, OTHERUSER, OTHERUSER, 0666);
     },
     ChangeWay::Journal, ChangeWay::Rename},
    {"acl_with_a_named_user",
     [](const Place& p) {
       own(p.dir, SPAREUSER, SPAREGROUP, 0755);
       own(p.file, SPAREUSER, SPAREGROUP, 0640);
       std::string acl = namedUserAcl();
       ASSERT_EQ(setxattr(p.file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
     },
     ChangeWay::Rename, ChangeWay::Rename},
    {"user_attribute",
     [](const Place& p) {
       own(p.dir, SPAREUSER, SPAREGROUP, 0755);
       own(p.file, SPAREUSER, SPAREGROUP, 0644);
       ASSERT_EQ(setxattr(p.file.c_str(), "user.origin", "tov", 3, 0), 0);
     },
     ChangeWay::Rename, ChangeWay::Rename, true},
    // A copy would split the link; in place, both names see the change.
    {"hard_link",
     [](const Place& p) {
       own(p.dir, SPAREUSER, SPAREGROUP, 0755);
       own(p.file, SPAREUSER, SPAREGROUP, 0644);
       fs::create_hard_link(p.file, p.dir / "LINK.RES");
     },
     ChangeWay::Journal, ChangeWay::Journal},
    // Neither a copy nor a journal can be written beside the file: refused. Root writes
    // there all the same.
    {"read_only_directory",
     [](const Place& p) {
       own(p.file, SPAREUSER, SPAREGROUP, 0644);
       own(p.dir, SPAREUSER, SPAREGROUP, 0555);
     },
     std::nullopt, ChangeWay::Rename},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The change, made in the child as the runner; "rename", "journal" or "refused: why".
std::string changeOnce(const fs::path& file) {
  FileChange change(file);
  Status done = change.write(newContent());
  if (done) done = change.commit();
  if (!done) return "refused: " + done.why();
  return change.way() == ChangeWay::Rename ? "rename" : "journal";
}

std::string expected(const std::optional<ChangeWay>& way) {
  if (!way) return "refused";
  return *way == ChangeWay::Rename ? "rename" : "journal";
}

class Identity : public testing::TestWithParam<std::tuple<Row, bool>> {};

TEST_P(Identity, TheFileStaysTheUsersWhicheverWayItChanges) {
  const auto& [row, asRoot] = GetParam();
  if (!canChangeUser()) GTEST_SKIP() << "making files of other users needs root";
  std::unique_ptr<TempDir> scratch =
      row.needsUserAttributes ? directoryWithAttributes() : std::make_unique<TempDir>();
  if (!scratch) GTEST_SKIP() << "no file system here keeps user.* attributes";
  const TempDir& top = *scratch;
  ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
  Place p{top / "inst", top / "inst" / "TOV.RES"};
  fs::create_directory(p.dir);
  fixtures::writeFile(p.file, oldContent());
  row.prepare(p);
  if (HasFatalFailure()) return;
  struct stat before {};
  ASSERT_EQ(stat(p.file.c_str(), &before), 0);
  Attributes attributes = attributesOf(p.file);
  std::vector<std::string> names = filesIn(p.dir);

  std::optional<std::string> said =
      asRoot ? runAs(0, 0, {0}, [&] { return changeOnce(p.file); })
             : runAs(SPAREUSER, SPAREGROUP, {SHAREDGROUP}, [&] { return changeOnce(p.file); });
  ASSERT_TRUE(said.has_value());
  std::optional<ChangeWay> way = asRoot ? row.asRoot : row.asUser;
  EXPECT_EQ(said->substr(0, said->find(':')), expected(way)) << *said;
  if (!way) {
    EXPECT_EQ(*said, "refused: cannot make a copy in the same directory (Permission denied)");
  }

  struct stat after {};
  ASSERT_EQ(stat(p.file.c_str(), &after), 0);
  Bytes content = fixtures::readFile(p.file);
  std::string fresh = newContent();
  EXPECT_EQ(content, way ? Bytes(fresh.begin(), fresh.end()) : oldContent());
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  EXPECT_EQ(attributesOf(p.file), attributes);
  if (way != ChangeWay::Rename) {
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
  }
  EXPECT_EQ(filesIn(p.dir), names) << "no copy or journal left";
}

INSTANTIATE_TEST_SUITE_P(FileChange, Identity,
                         testing::Combine(testing::ValuesIn(ROWS), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_as_root" : "_as_a_group_member");
                         });

// A directory that keeps everything (chattr +a) would keep every failed copy for good, so
// nothing is made there at all. Only where the file system has the flag and we may set it.
TEST(FileChange, AnAppendOnlyDirectoryIsRefusedBeforeAnythingIsMadeInIt) {
  TempDir top;
  fs::path dir = top / "inst";
  fs::create_directory(dir);
  fixtures::writeFile(dir / "TOV.RES", oldContent());
  UniqueFd d = openFd(dir.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  if (ioctl(d.get(), FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags here";
  flags |= FS_APPEND_FL;
  if (ioctl(d.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "may not set append-only";
  Status done = replaceFile(dir / "TOV.RES", "new");
  flags &= ~FS_APPEND_FL;
  ASSERT_EQ(ioctl(d.get(), FS_IOC_SETFLAGS, &flags), 0);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.why(),
            "its directory is append-only or immutable (chattr), so no copy or rollback journal "
            "could be removed from it");
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), oldContent());
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"TOV.RES"});
}

}  // namespace
}  // namespace tov::test
