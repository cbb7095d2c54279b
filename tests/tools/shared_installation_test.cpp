// An installation shared by a group, used by a member who does not own its files: the
// tool and the installer change them and leave them the owner's, or, where the directory
// takes neither a copy nor a journal, refuse in one line that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo.h"
#include "harness.h"
#include "tool_support.h"
#include "users.h"

namespace tov::test {
namespace {

namespace fs = std::filesystem;

// The demo installation owned by another user and the shared group, every file 0660, in a
// directory with `dirMode`.
void shareInstallation(const fs::path& top, const fs::path& dir, mode_t dirMode) {
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  fs::create_directory(dir);
  fixtures::writeDemo(dir);
  for (const auto& entry : fs::directory_iterator(dir)) {
    ASSERT_EQ(chown(entry.path().c_str(), OTHERUSER, SHAREDGROUP), 0);
    ASSERT_EQ(chmod(entry.path().c_str(), 0660), 0);
  }
  ASSERT_EQ(chown(dir.c_str(), OTHERUSER, SHAREDGROUP), 0);
  ASSERT_EQ(chmod(dir.c_str(), dirMode), 0);
}

std::string asMember(const fs::path& dir, const std::vector<std::string>& args) {
  std::optional<std::string> said = runAs(SPAREUSER, SPAREGROUP, {SHAREDGROUP}, [&] {
    ToolResult r = tovtool(dir, args);
    return std::to_string(r.status) + " " + r.err;
  });
  return said.value_or("the child did not answer");
}

TEST(SharedInstallation, AMemberInstallsADriverAndTheFileStaysItsOwners) {
  if (!canChangeUser()) GTEST_SKIP() << "making files of other users needs root";
  TempDir top;
  fs::path dir = top / "tov";
  shareInstallation(top.path(), dir, 02770);
  struct stat before {};
  ASSERT_EQ(stat((dir / "TOV.RES").c_str(), &before), 0);
  EXPECT_EQ(asMember(dir, {"drivers", "install", "printer", "Quillon Dot 9"}),
            "0 tovtool: TOV.RES: replaced the printer driver Pressmark Laser 6\n");
  struct stat after {};
  ASSERT_EQ(stat((dir / "TOV.RES").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, OTHERUSER);
  EXPECT_EQ(after.st_gid, SHAREDGROUP);
  EXPECT_EQ(after.st_mode & 07777, 0660u);
  EXPECT_EQ(after.st_ino, before.st_ino) << "changed in place, behind its journal";
  ToolResult list = tovtool(dir, {"drivers", "list", "printer"});
  EXPECT_NE(list.out.find("* Quillon Dot 9"), std::string::npos) << list.out;
}

// The directory is the owner's to write, not the group's: no copy and no journal can go
// beside the file, so nothing is changed, and both programs say why.
TEST(SharedInstallation, AReadOnlyDirectoryIsRefusedWithItsReasonByToolAndInstaller) {
  if (!canChangeUser()) GTEST_SKIP() << "making files of other users needs root";
  TempDir top;
  fs::path dir = top / "tov";
  shareInstallation(top.path(), dir, 02750);
  fixtures::Bytes res = fixtures::readFile(dir / "TOV.RES");
  const std::string why = "cannot write a rollback journal beside it (Permission denied)";
  EXPECT_EQ(
      asMember(dir, {"drivers", "install", "printer", "Quillon Dot 9"}),
      "1 tovtool: TOV.RES: Error writing new resource to TOV.RES: " + why + "; nothing changed\n");

  std::optional<std::string> out = runAs(SPAREUSER, SPAREGROUP, {SHAREDGROUP}, [&] {
    HeadlessBackend keys;
    keys.push({key::F4, key::Down, key::Enter, key::F10, key::Esc, key::F9});
    RunResult r = runInstaller(dir, keys);
    const Frame& shown = keys.frames.at(keys.frames.size() - 2);
    return shown.row(25) + "|" + r.out;
  });
  ASSERT_TRUE(out.has_value());
  // The status line as far as it goes, and the whole line once the screen is gone.
  EXPECT_EQ(out->substr(0, out->find('|')),
            (" Error writing new resource to TOV.RES: " + why).substr(0, 80));
  EXPECT_NE(out->find("\ntovinstl: TOV.RES: " + why + "; nothing changed\r\n"), std::string::npos)
      << *out;
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), res);
}

}  // namespace
}  // namespace tov::test
