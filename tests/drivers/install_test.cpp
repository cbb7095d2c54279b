// Installing a driver through its page, from the page menu to the saved files.
#include "drivers/install.h"
#include "core/bytes.h"
#include "core/config.h"
#include "driver_test.h"
#include "resfile/openfiles.h"
#include "resfile/resfile.h"

namespace tov::test {
namespace {

constexpr uint32_t OLDNUMBER = 4;  // where printer and scanner drivers may stand

// The old driver's slot. Display kinds find theirs only at 255. The other kinds put it at
// OLDNUMBER, while the expected results write the replacement at k.installedNumber.
uint32_t installedSlot(const KindCase& k) { return k.installedNumber == 255 ? 255 : OLDNUMBER; }

// TOV.RES: other resources around the installed "Beta" (for display, also a display driver of
// another number, which is not the installed one); stale bytes behind the last resource.
std::vector<Resource> application(const KindCase& k, bool withInstalled = true) {
  std::vector<Resource> res = {{"FONT", 1, Bytes(40, 0x46)}};
  if (withInstalled) res.push_back({k.type, installedSlot(k), driverOf(k, "Beta", 0, 4)});
  res.push_back({"HELP", 2, Bytes(60, 0x48)});
  // Display only: a second GRAF driver, numbered 1, which must survive every installation because
  // it is not in the installed slot.
  if (k.installedNumber == 255) res.push_back({"GRAF", 1, driverOf(k, "Alpha", 0, 5)});
  res.push_back({"PALT", 0, Bytes(30, 0x50)});
  return res;
}

// The INFO resource gets no list entry, so the list reads None, Alpha, Beta, Gamma. Entry 2 (Beta)
// and entry 3 (Gamma) are therefore files.catalog[2] and files.catalog[3], as the tests index
// them.
std::vector<Resource> catalog(const KindCase& k) {
  return {catalogDriver(k, 5, "Alpha", 11),
          {"INFO", 1, Bytes(16, 1)},
          catalogDriver(k, 9, "Beta", 12),
          {k.type, 11, driverOf(k, "Gamma", 700, 13)}};
}

// Where list entry i stands when the list fits its layout.
std::pair<int, int> entryPosition(const KindCase& k, int i) {
  // Display pages use two columns of 20 rows at columns 4 and 44, the others one column of 22,
  // from row 3. For example, display entry 25 stands at column 44, row 8, and printer entry 21 at
  // column 4, row 24.
  int rows = k.installedNumber == 255 ? 20 : 22;
  return {4 + 40 * (i / rows), 3 + i % rows};
}

std::vector<Resource> without(std::vector<Resource> res, const std::string& type, uint32_t number) {
  // erase_if drops every match, not just the first, and the by-value copy leaves the caller's
  // vector unchanged.
  std::erase_if(res, [&](const Resource& r) { return r.type == type && r.number == number; });
  return res;
}

class Install : public ForEachKind {
 protected:
  // TOV.RES is written again from applicationResources, with makeResourceFile's second argument
  // 30, so each test starts from that file rather than the one DriverFiles made.
  Install() : files(GetParam(), application(GetParam()), catalog(GetParam())) {
    fixtures::writeFile(files.path("TOV.RES"),
                        fixtures::makeResourceFile(files.applicationResources, 30));
  }
  const KindCase& k() const { return GetParam(); }
  uint16_t savedDisplayType() const { return getLe16(&files.inst.savedBlock()[cfg::DISPLAYTYPE]); }
  DriverFiles files;
};

TEST_P(Install, ChosenDriverReplacesTheInstalledOneAsTheLastResource) {
  Bytes before = files.bytes("TOV.RES");
  // The page opens with the cursor on the installed Beta, entry 2. Down moves to Gamma and Enter
  // marks it. The first F10 uses the selection and the second leaves, which makes five screens.
  RunResult r =
      runInstaller(files.inst.dir.path(), {k().pageKey, key::Down, key::Enter, key::F10, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.frames.size(), 5u);

  std::vector<Resource> expected =
      without(files.applicationResources, k().type, installedSlot(k()));
  expected.push_back({k().type, k().installedNumber, files.catalog[3].data});
  Bytes after = files.bytes("TOV.RES");
  EXPECT_EQ(fixtures::parseResourceFile(after), expected);
  // The first 73 bytes of the file must match byte for byte after the rewrite.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 73, after.begin()))
      << "signature and reserved header bytes stay";

  CONFIGBLOCK saved = files.inst.savedBlock();
  CONFIGBLOCK original = files.inst.block;
  // A display install sets only DISPLAYTYPE, to 255; for the other kinds the whole block must come
  // back unchanged.
  if (k().installedNumber == 255) putLe16(&original[cfg::DISPLAYTYPE], 255);
  EXPECT_EQ(saved, original) << "only a display driver changes the block, and only its type";
}

TEST_P(Install, MarkedInstalledDriverIsReplacedByAFreshCopy) {
  // F10 at once keeps the mark on Beta, so Beta is written again from catalog[2] and moves from
  // its slot to the end.
  RunResult r = runInstaller(files.inst.dir.path(), {k().pageKey, key::F10, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<Resource> expected =
      without(files.applicationResources, k().type, installedSlot(k()));
  expected.push_back({k().type, k().installedNumber, files.catalog[2].data});
  EXPECT_EQ(files.installed(), expected);
}

TEST_P(Install, NoneRemovesTheInstalledDriverAndAddsNothing) {
  // Two Ups take the cursor from Beta, entry 2, to None, entry 0. Marking None removes the old
  // driver and adds nothing.
  RunResult r = runInstaller(files.inst.dir.path(),
                             {k().pageKey, key::Up, key::Up, key::Enter, key::F10, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(files.installed(), without(files.applicationResources, k().type, installedSlot(k())));
  EXPECT_EQ(savedDisplayType(), getLe16(&files.inst.block[cfg::DISPLAYTYPE]));
}

TEST_P(Install, F9LeavesEverythingAsItWas) {
  Bytes before = files.bytes("TOV.RES");
  RunResult r =
      runInstaller(files.inst.dir.path(), {k().pageKey, key::Down, key::Enter, key::F9, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(files.bytes("TOV.RES"), before);
  EXPECT_EQ(files.inst.savedBlock(), files.inst.block);
}

TEST_P(Install, NoneWithNothingInstalledChangesNothing) {
  // Without an installed driver None is marked from the start, and using it must write nothing.
  fixtures::writeFile(files.path("TOV.RES"), fixtures::makeResourceFile(application(k(), false)));
  Bytes before = files.bytes("TOV.RES");
  RunResult r = runInstaller(files.inst.dir.path(), {k().pageKey, key::F10, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(files.bytes("TOV.RES"), before);
  EXPECT_EQ(files.inst.savedBlock(), files.inst.block);
}

TEST_P(Install, OfTwoInstalledOnlyTheFirstIsReplacedAndTheSecondIsMarkedNext) {
  // "Beta" first, "Alpha" second, both in the kind's installed slot.
  std::vector<Resource> res = {{k().type, installedSlot(k()), driverOf(k(), "Beta", 0, 4)},
                               {"FONT", 1, Bytes(40, 0x46)},
                               {k().type, k().installedNumber, driverOf(k(), "Alpha", 0, 6)}};
  fixtures::writeFile(files.path("TOV.RES"), fixtures::makeResourceFile(res));
  // Gamma replaces the first of the two drivers. The page is then opened again and left with F9,
  // so the second visit only shows which driver is now found installed.
  RunResult r = runInstaller(files.inst.dir.path(), {k().pageKey, key::Down, key::Enter, key::F10,
                                                     k().pageKey, key::F9, key::F10});
  ASSERT_EQ(r.status, 0) << r.out;
  // Beta is gone, Alpha keeps its place behind FONT, and Gamma is appended.
  EXPECT_EQ(files.installed(),
            (std::vector<Resource>{
                res[1], res[2], {k().type, k().installedNumber, files.catalog[3].data}}));
  ASSERT_EQ(r.frames.size(), 7u);
  const Frame& firstVisit = r.frames[1];
  const Frame& secondVisit = r.frames[5];
  auto [betaColumn, betaRow] = entryPosition(k(), 2);
  auto [alphaColumn, alphaRow] = entryPosition(k(), 1);
  // Screens 1 and 5 are the two visits. On the first, Beta (entry 2) carries the mark; on the
  // second, Alpha (entry 1) has it and Beta's mark column is blank.
  EXPECT_EQ(firstVisit.text(betaColumn, betaRow, 6), "\xF0 Beta");
  EXPECT_EQ(secondVisit.text(alphaColumn, alphaRow, 7), "\xF0 Alpha");
  EXPECT_EQ(secondVisit.text(betaColumn, betaRow, 6), "  Beta");
}

// TOV.RES open under another name, as a tool may open it: that file is the one changed, and
// a TOV.RES beside it stays as it was.
TEST_P(Install, ChangesTheFileTheResourceHandleWasOpenedBy) {
  std::filesystem::copy_file(files.path("TOV.RES"), files.path("APP.RES"));
  Bytes before = files.bytes("TOV.RES");
  OpenDrivers open(files.inst.dir.path());
  // The handle is reopened on APP.RES and RESOURCEPATH names it too, so the installation reaches
  // TOV.RES through neither.
  CLOSERF(RESOURCEFH);
  RESOURCEFH = OPENRF("APP.RES");
  ASSERT_GT(RESOURCEFH, 0);
  RESOURCEPATH = "APP.RES";
  // Entry 3 is Gamma; an empty result means success, where a failure returns IMSG20.
  ASSERT_EQ(installChoice(*k().kind, runTarget(*k().kind), 3), std::nullopt);
  std::vector<Resource> expected =
      without(files.applicationResources, k().type, installedSlot(k()));
  expected.push_back({k().type, k().installedNumber, files.catalog[3].data});
  EXPECT_EQ(fixtures::parseResourceFile(files.bytes("APP.RES")), expected);
  EXPECT_EQ(files.bytes("TOV.RES"), before);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Install, testing::ValuesIn(KINDS), kindName);

TEST(InstallScanner, LeavesTheOtherKindsDriversAndListsAlone) {
  const KindCase& scanner = KINDS[2];
  Installation inst;
  std::vector<Resource> res = {{"GRAF", 255, driverOf(KINDS[0], "Display One")},
                               {"SCAN", 0, driverOf(scanner, "Old Scanner")},
                               {"PDRV", 0, driverOf(KINDS[1], "Printer One")}};
  fixtures::writeFile(inst.dir / "TOV.RES", fixtures::makeResourceFile(res));
  for (const KindCase& k : KINDS)
    fixtures::writeFile(
        inst.dir / k.catalogFile,
        fixtures::makeResourceFile({catalogDriver(k, 1, "New " + std::string(k.name))}));
  // Down and Enter mark the single catalog entry on the first page, and F10 uses it. F3 and F4
  // then open two more pages, each left with F9, before the last F10.
  HeadlessBackend keys{key::F5, key::Down, key::Enter, key::F10, key::F3,
                       key::F9, key::F4,   key::F9,    key::F10};
  RunResult r = runInstaller(inst.dir.path(), keys);
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<Resource> after =
      fixtures::parseResourceFile(fixtures::readFile(inst.dir / "TOV.RES"));
  // The old scanner driver leaves the middle and the new one comes last, behind the display and
  // printer drivers, which are untouched.
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], res[0]);
  EXPECT_EQ(after[1], res[2]);
  EXPECT_EQ(after[2].type, "SCAN");
  EXPECT_EQ(inst.savedBlock(), inst.block);
  // The display and printer pages still list their catalogs.
  EXPECT_EQ(r.frames[5].text(4, 4, 13), "  New display");
  EXPECT_EQ(r.frames[7].text(4, 4, 13), "  New printer");
}

}  // namespace
}  // namespace tov::test
