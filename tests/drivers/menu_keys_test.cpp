// F3, F4 and F5 at the page menu: a driver page opens only while its catalog is open.
#include "driver_test.h"

namespace tov::test {
namespace {

const std::string MENUSTATUS = "   Select an installation page";

bool isMenu(const Frame& f) { return f.row(25).rfind(MENUSTATUS, 0) == 0; }

struct MenuKeysCase {
  const char* name;
  const char* applicationFile;  // what TOV.RES holds: "valid", "invalid" or "missing"
  std::vector<const char*> catalogs;
  std::vector<bool> opens;  // F3, F4, F5
};

const MenuKeysCase MENUKEYS[] = {
    {"all_open", "valid", {"TOVDRV.RES", "TOVPDR.RES", "TOVSCN.RES"}, {true, true, true}},
    {"no_tov_res", "missing", {"TOVDRV.RES", "TOVPDR.RES", "TOVSCN.RES"}, {false, false, false}},
    {"invalid_tov_res",
     "invalid",
     {"TOVDRV.RES", "TOVPDR.RES", "TOVSCN.RES"},
     {false, false, false}},
    {"printers_missing", "valid", {"TOVDRV.RES", "TOVSCN.RES"}, {true, false, true}},
    {"only_scanners", "valid", {"TOVSCN.RES"}, {false, false, true}},
};

void PrintTo(const MenuKeysCase& c, std::ostream* os) { *os << c.name; }

class MenuKeys : public testing::TestWithParam<MenuKeysCase> {};

TEST_P(MenuKeys, DriverPagesOpenOnlyForOpenCatalogs) {
  const MenuKeysCase& c = GetParam();
  Installation inst;
  // Only the catalogs this case lists are written, each holding a single driver named "One". The
  // nested loop matches the listed file names against every kind's catalogFile.
  std::string tovres = c.applicationFile;
  if (tovres == "valid") fixtures::writeFile(inst.dir / "TOV.RES", fixtures::makeResourceFile({}));
  if (tovres == "invalid") fixtures::writeFile(inst.dir / "TOV.RES", Bytes(100, 'M'));
  for (const KindCase& k : KINDS)
    for (const char* file : c.catalogs)
      if (std::string(file) == k.catalogFile)
        fixtures::writeFile(inst.dir / file,
                            fixtures::makeResourceFile({catalogDriver(k, 1, "One")}));

  // Each key either opens its page, left at once with F9, or draws the menu again.
  HeadlessBackend keys;
  // The key script pairs each page key with F9 only when that page should open, so the menu is
  // showing again before the next key. The closing F9 then aborts from the menu, which is why the
  // output must be "Aborted".
  for (int i = 0; i < 3; ++i) {
    keys.push(KINDS[i].pageKey);
    if (c.opens[std::size_t(i)]) keys.push(key::F9);
  }
  keys.push(key::F9);
  RunResult r = runInstaller(inst.dir.path(), keys);
  ASSERT_EQ(r.out, "Aborted\r\n");

  // frames[0] is the first menu. An opened page uses two frames (the page, then the menu again)
  // and an ignored key uses one. For printers_missing: F3's page is frame 1 (at becomes 3), F4
  // leaves the menu at frame 3 (at 4), and F5's page is frame 4.
  std::size_t at = 1;
  for (int i = 0; i < 3; ++i) {
    ASSERT_LT(at, r.frames.size());
    const Frame& next = r.frames[at];
    if (c.opens[std::size_t(i)]) {
      EXPECT_FALSE(isMenu(next)) << KINDS[i].name;
      EXPECT_EQ(next.text(4, 4, 5), "  One") << KINDS[i].name;
      at += 2;
    } else {
      EXPECT_TRUE(isMenu(next)) << KINDS[i].name << " must be ignored";
      // A blank row 12 + i means the menu does not list the page whose catalog is closed.
      EXPECT_EQ(next.row(12 + i), std::string(80, ' ')) << "and not offered";
      at += 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, MenuKeys, testing::ValuesIn(MENUKEYS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
