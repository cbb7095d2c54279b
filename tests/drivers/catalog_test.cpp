// Loading a catalog into its list.
#include "drivers/catalog.h"

#include "core/heap.h"
#include "driver_test.h"
#include "run/run.h"

namespace tov::test {
namespace {

// Every test below runs once for each entry of KINDS.
class LoadCatalog : public ForEachKind {};

// A driver whose name fills its whole field, without a zero byte anywhere in it.
Resource nameWithoutEnd(const KindCase& k, uint32_t number) {
  // The driver keeps its default size, but every byte of its name field is overwritten with a
  // repeating a to z run. The loader must therefore stop at the field's width, and fullField
  // builds the name it should give.
  Bytes data = driverOf(k, "", 0, 9);
  for (std::size_t i = 0; i < k.nameField; ++i) data[k.nameOffset + i] = uint8_t('a' + i % 26);
  return {k.type, number, data};
}

std::string fullField(const KindCase& k) {
  std::string s;
  for (std::size_t i = 0; i < k.nameField; ++i) s += char('a' + i % 26);
  return s;
}

// A kind whose type and signature differ from those of k.
const KindCase& otherKind(const KindCase& k) {
  // Display gets printer; every other kind gets display.
  return k.kind == KINDS[0].kind ? KINDS[1] : KINDS[0];
}

// The list opens with "None", numbered 0xFFFFFFFF. Left out are resources typed TEXT or of the
// other kind's type, one with its first byte changed, one short of its name field, and one signed
// by the other kind. The two drivers numbered 7 both stay, in file order, and index reads 6, the
// length of the list.
TEST_P(LoadCatalog, LoadingListsOnlyTheKindsSignedDriversInFileOrder) {
  const KindCase& k = GetParam();
  const KindCase& other = otherKind(k);
  Bytes unsigned_ = driverOf(k, "Unsigned", 0, 3);
  unsigned_[0] = 'X';
  Bytes shortOne = driverOf(k, "Short", 0, 4);
  shortOne.resize(k.nameOffset + k.nameField - 1);  // one byte short of its name field
  Bytes exact = driverOf(k, "Exact", 0, 5);
  exact.resize(k.nameOffset + k.nameField);  // ends with its name field: still a driver
  Bytes foreignSigned = driverOf(other, "Foreign", 0, 6);
  // The padding makes the foreign driver long enough for k's name field too, so only its signature
  // can keep it out.
  foreignSigned.resize(std::max(foreignSigned.size(), k.nameOffset + k.nameField + 1));

  DriverFiles files(k, {},
                    {
                        catalogDriver(k, 7, "Alpha"),
                        {"TEXT", 1, driverOf(k, "Text typed", 0, 2)},
                        {k.type, 8, unsigned_},
                        {k.type, 9, shortOne},
                        {other.type, 10, driverOf(k, "Other type", 0, 7)},
                        {k.type, 11, foreignSigned},
                        catalogDriver(k, 3, "Beta"),
                        nameWithoutEnd(k, 0x12345678),
                        {k.type, 12, exact},
                        catalogDriver(k, 7, "Alpha twin"),
                    });
  OpenDrivers open(files.inst.dir.path());

  // A catalog handle above zero means the catalog was opened.
  ASSERT_GT(runTarget(*k.kind).catalog, 0);
  std::span<const CATALOGENTRY> list = k.list();
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"None", "Alpha", "Beta", fullField(k), "Exact",
                                                     "Alpha twin"}));
  std::vector<uint32_t> numbers;
  for (const CATALOGENTRY& e : list) numbers.push_back(e.number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{0xFFFFFFFF, 7, 3, 0x12345678, 12, 7}));
  EXPECT_EQ(k.index(), 6);
  EXPECT_TRUE(driverPageOffered(runTarget(*k.kind)));
}

TEST_P(LoadCatalog, LoadingGoesThroughTheNamedEntryPoint) {
  const KindCase& k = GetParam();
  DriverFiles files(k, {}, {catalogDriver(k, 1, "First"), catalogDriver(k, 2, "Second")});
  OpenDrivers open(files.inst.dir.path());
  // resetDrivers empties the list (index 0) while the catalog stays open, so k.load alone has to
  // rebuild it.
  resetDrivers();
  ASSERT_EQ(k.index(), 0);
  k.load();
  EXPECT_EQ(namesOf(k.list()), (std::vector<std::string>{"None", "First", "Second"}));
}

// An empty catalog and a catalog holding only a 300-byte INFO resource both give a list with
// "None" alone, yet the catalog stays open and its page is still offered.
TEST_P(LoadCatalog, CatalogWithoutDriversListsNoneAloneAndStaysOpen) {
  const KindCase& k = GetParam();
  for (const auto& catalog :
       {std::vector<Resource>{}, std::vector<Resource>{{"INFO", 1, Bytes(300, 1)}}}) {
    DriverFiles files(k, {}, catalog);
    OpenDrivers open(files.inst.dir.path());
    EXPECT_GT(runTarget(*k.kind).catalog, 0);
    EXPECT_EQ(namesOf(k.list()), std::vector<std::string>{"None"}) << catalog.size();
    EXPECT_TRUE(driverPageOffered(runTarget(*k.kind)));
  }
}

TEST_P(LoadCatalog, NoMemoryForTheListClosesTheCatalogAndHidesItsPage) {
  const KindCase& k = GetParam();
  DriverFiles files(k, {}, {catalogDriver(k, 1, "First")});
  OpenDrivers open(files.inst.dir.path());
  ASSERT_GT(runTarget(*k.kind).catalog, 0);
  // Failing the first allocation, which is the list's own, closes the catalog (handle -1), leaves
  // the list empty and hides the driver page.
  failAllocation(1);
  loadCatalog(*k.kind, runTarget(*k.kind));
  EXPECT_EQ(runTarget(*k.kind).catalog, -1);
  EXPECT_TRUE(k.list().empty());
  EXPECT_FALSE(driverPageOffered(runTarget(*k.kind)));
}

TEST_P(LoadCatalog, ADriverThatCannotBeReadOrAllocatedIsLeftOut) {
  const KindCase& k = GetParam();
  {
    // The second driver's allocation fails (the list's own comes first).
    DriverFiles files(k, {},
                      {catalogDriver(k, 1, "First"), catalogDriver(k, 2, "Second"),
                       catalogDriver(k, 3, "Third")});
    OpenDrivers open(files.inst.dir.path());
    // Allocation 1 is the list, 2 is First and 3 is Second. Only Second is dropped, and the walk
    // goes on to Third.
    failAllocation(3);
    loadCatalog(*k.kind, runTarget(*k.kind));
    EXPECT_EQ(namesOf(k.list()), (std::vector<std::string>{"None", "First", "Third"}));
  }
  {
    // The last driver's data runs past the end of the file.
    Bytes file = fixtures::makeResourceFile(
        {catalogDriver(k, 1, "First"), catalogDriver(k, 2, "Cut short")});
    // With 20 bytes cut from its end, the last driver cannot be read whole and is the only one
    // left out.
    file.resize(file.size() - 20);
    DriverFiles files(k, {}, {});
    fixtures::writeFile(files.path(k.catalogFile), file);
    OpenDrivers open(files.inst.dir.path());
    EXPECT_EQ(namesOf(k.list()), (std::vector<std::string>{"None", "First"}));
  }
}

TEST_P(LoadCatalog, AWalkThatBreaksOffKeepsTheDriversFoundBefore) {
  const KindCase& k = GetParam();
  // The header counts five resources; the file holds two.
  Bytes file = fixtures::makeResourceFile(
      {catalogDriver(k, 1, "First"), catalogDriver(k, 2, "Second")}, 0, 5);
  DriverFiles files(k, {}, {});
  fixtures::writeFile(files.path(k.catalogFile), file);
  OpenDrivers open(files.inst.dir.path());
  // The walk stops where the third counted resource should be, but both drivers found before it
  // stay and the page remains offered.
  EXPECT_EQ(namesOf(k.list()), (std::vector<std::string>{"None", "First", "Second"}));
  EXPECT_TRUE(driverPageOffered(runTarget(*k.kind)));
}

INSTANTIATE_TEST_SUITE_P(Catalog, LoadCatalog, testing::ValuesIn(KINDS), kindName);

// OpenDrivers opens catalogs only when TOV.RES opens, so without it every handle stays -1 and no
// page is offered. After an empty TOV.RES is written, each list holds None and Only (index 2), and
// resetRun brings every index back to 0.
TEST(Catalog, CatalogsOpenOnlyWithTOVRESAndResetClearsTheLists) {
  Installation inst;
  for (const KindCase& k : KINDS)
    fixtures::writeFile(inst.dir / k.catalogFile,
                        fixtures::makeResourceFile({catalogDriver(k, 1, "Only")}));
  {
    OpenDrivers open(inst.dir.path());
    for (const KindCase& k : KINDS) {
      EXPECT_EQ(runTarget(*k.kind).catalog, -1) << k.name;
      EXPECT_FALSE(driverPageOffered(runTarget(*k.kind)));
    }
  }
  fixtures::writeFile(inst.dir / "TOV.RES", fixtures::makeResourceFile({}));
  {
    OpenDrivers open(inst.dir.path());
    for (const KindCase& k : KINDS) EXPECT_EQ(k.index(), 2) << k.name;
    resetRun();
    for (const KindCase& k : KINDS) EXPECT_EQ(k.index(), 0) << k.name;
  }
}

TEST(Catalog, KindsAreFoundByLabel) {
  // Each kind is found by its KINDS name, and an unknown label gives nullptr.
  for (const KindCase& k : KINDS) EXPECT_EQ(driverKind(k.name), k.kind);
  EXPECT_EQ(driverKind("plotter"), nullptr);
}

}  // namespace
}  // namespace tov::test
