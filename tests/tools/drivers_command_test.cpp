// tovtool drivers: the same catalogs and the same installation as the driver pages.
#include <gtest/gtest.h>

#include "core/bytes.h"
#include "demo.h"
#include "harness.h"
#include "tool_support.h"

namespace tov::test {
namespace {

// The text listing must begin with the unmarked "  None" entry and mark the installed driver with
// "* " at a line start. The JSON listing gives None a null number.
TEST(DriversCommand, ListMarksTheInstalledDriver) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  ToolResult r = tovtool(dir.path(), {"drivers", "list", "printer"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("  None", 0), 0u);
  EXPECT_NE(r.out.find("\n* Pressmark Laser 6 "), std::string::npos) << r.out;
  ToolResult j = tovtool(dir.path(), {"drivers", "list", "display", "--json"});
  EXPECT_NE(
      j.out.find("{\"index\": 0, \"number\": null, \"name\": \"None\", \"installed\": false}"),
      std::string::npos);
  EXPECT_NE(j.out.find("\"name\": \"Kestrel Prism 16\", \"installed\": true}"), std::string::npos);
}

// The page key opens that kind's driver page, and `downs` moves from the installed entry to the
// entry the tool installs by `name`, so both paths pick the same driver.
struct InstallCase {
  const char* kind;
  KEYCODE pageKey;
  int downs;         // Down presses on the page from the installed entry
  const char* name;  // the same entry, by name
};

class DriversInstall : public testing::TestWithParam<InstallCase> {};

// The tool and the page, each on its own copy of the demo files, leave the same bytes.
TEST_P(DriversInstall, LeavesTheSameFilesAsThePage) {
  TempDir byTool, byPage;
  fixtures::writeDemo(byTool.path());
  fixtures::writeDemo(byPage.path());
  ToolResult r = tovtool(byTool.path(), {"drivers", "install", GetParam().kind, GetParam().name});
  ASSERT_EQ(r.status, 0) << r.err;

  // Enter picks the highlighted entry; the two F10 presses follow so that the run ends with status
  // 0.
  HeadlessBackend keys;
  keys.push(GetParam().pageKey);
  for (int i = 0; i < GetParam().downs; ++i) keys.push(key::Down);
  keys.push({key::Enter, key::F10, key::F10});
  RunResult run = runInstaller(byPage.path(), keys);
  ASSERT_EQ(run.status, 0);

  // Both files are compared byte for byte, because an install may write to either of them.
  EXPECT_EQ(fixtures::readFile(byTool / "TOV.RES"), fixtures::readFile(byPage / "TOV.RES"));
  EXPECT_EQ(fixtures::readFile(byTool / "TOV.EXE"), fixtures::readFile(byPage / "TOV.EXE"));
}

// Each case is named after its kind. The scanner case installs "None", five Downs below the
// installed scanner.
INSTANTIATE_TEST_SUITE_P(Tool, DriversInstall,
                         testing::Values(InstallCase{"display", key::F3, 2, "KESTREL TRUEHUE 24"},
                                         InstallCase{"printer", key::F4, 3, "Quillon Dot 24 Wide"},
                                         InstallCase{"scanner", key::F5, 5, "None"}),
                         [](const auto& info) { return std::string(info.param.kind); });

// An unknown name gives status 1 and names the catalog, and an unknown kind gives 2. No case may
// change TOV.RES, which is checked against the bytes read first.
TEST(DriversCommand, RefusesUnknownNamesAndKinds) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  fixtures::Bytes before = fixtures::readFile(dir / "TOV.RES");
  ToolResult r = tovtool(dir.path(), {"drivers", "install", "printer", "Nonesuch 9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tovtool: TOVPDR.RES: no driver named Nonesuch 9\n");
  EXPECT_EQ(tovtool(dir.path(), {"drivers", "list", "plotter"}).status, 2);
  // Without its catalog, listing scanners reports the missing catalog file rather than TOV.RES.
  std::filesystem::remove(dir / "TOVSCN.RES");
  EXPECT_EQ(tovtool(dir.path(), {"drivers", "list", "scanner"}).err,
            "tovtool: TOVSCN.RES: no such file\n");
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), before);
}

}  // namespace
}  // namespace tov::test
