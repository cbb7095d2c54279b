// Finding the installed driver of a kind in its list.
#include "driver_test.h"
#include "drivers/install.h"
#include "run/run.h"

namespace tov::test {
namespace {

class FindKind : public ForEachKind {};

struct FindCase {
  const char* name;
  std::vector<std::string> catalog;  // driver names, numbered 1, 2, ...
  // What TOV.RES holds; for each, a name and whether it is the kind's installed slot
  // (number 255 for display, any number for the others), built by the test.
  std::vector<std::string> installedNames;
  uint16_t expected;
};

const FindCase FINDCASES[] = {
    {"case_does_not_matter", {"Alpha One", "Beta Two"}, {"bETA tWO"}, 2},
    {"first_of_equal_names", {"Same", "Other", "SAME"}, {"same"}, 1},
    {"unknown_name_is_none", {"Alpha", "Beta"}, {"Gamma"}, 0},
    {"nothing_installed_is_none", {"Alpha", "Beta"}, {}, 0},
    {"prefix_is_not_equal", {"Alpha", "Alphabet"}, {"Alphabe"}, 0},
    {"only_the_first_installed_counts", {"Alpha", "Beta"}, {"Beta", "Alpha"}, 2},
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindInstalled : public testing::TestWithParam<std::tuple<KindCase, FindCase>> {};

// The installed drivers stand between other resources. Display drivers get 255, behind a
// display driver of another number that is not the installed one; the others get numbers
// that are not 0, which must not matter to them.
std::vector<Resource> applicationWith(const KindCase& k, const std::vector<std::string>& names) {
  std::vector<Resource> res = {{"FONT", 1, Bytes(40, 1)}};
  if (k.installedNumber == 255) res.push_back({k.type, 1, driverOf(k, "Not installed")});
  uint32_t number = k.installedNumber == 255 ? 255 : 40;
  for (const std::string& name : names) {
    res.push_back({k.type, number, driverOf(k, name, 0, 4)});
    res.push_back({"PALT", 0, Bytes(20, 2)});
    if (k.installedNumber != 255) ++number;
  }
  return res;
}

TEST_P(FindInstalled, MarksTheEntryWithTheInstalledName) {
  const auto& [k, c] = GetParam();
  std::vector<Resource> catalog;
  for (std::size_t i = 0; i < c.catalog.size(); ++i)
    catalog.push_back(catalogDriver(k, uint32_t(i + 1), c.catalog[i]));
  catalog.push_back(catalogDriver(k, 99, "Not installed"));
  DriverFiles files(k, applicationWith(k, c.installedNames), catalog);
  OpenDrivers open(files.inst.dir.path());
  EXPECT_EQ(k.find(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FindInstalled,
                         testing::Combine(testing::ValuesIn(KINDS), testing::ValuesIn(FINDCASES)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST_P(FindKind, InstalledDriverTooShortForItsNameIsNone) {
  const KindCase& k = GetParam();
  Bytes installed = driverOf(k, "Alpha");
  installed.resize(k.nameOffset + k.nameField - 1);
  uint32_t number = k.installedNumber == 255 ? 255 : 0;
  DriverFiles files(k, {{k.type, number, installed}}, {catalogDriver(k, 1, "Alpha")});
  OpenDrivers open(files.inst.dir.path());
  EXPECT_EQ(k.find(), 0);
  std::string name;
  EXPECT_EQ(installedName(*k.kind, runTarget(*k.kind), name), Found::No);
}

TEST_P(FindKind, InstalledNameWithoutZeroEndsAtItsField) {
  const KindCase& k = GetParam();
  std::string full(k.nameField, 'Q');
  Bytes installed = driverOf(k, "");
  std::fill_n(installed.begin() + long(k.nameOffset), k.nameField, uint8_t('q'));
  // Exactly the bytes read to identify it: nothing behind the field to run into.
  installed.resize(k.nameOffset + k.nameField);
  uint32_t number = k.installedNumber == 255 ? 255 : 3;
  Bytes catalogEntry = driverOf(k, "");
  std::fill_n(catalogEntry.begin() + long(k.nameOffset), k.nameField, uint8_t('Q'));
  DriverFiles files(k, {{k.type, number, installed}},
                    {catalogDriver(k, 1, "Alpha"), {k.type, 2, catalogEntry}});
  OpenDrivers open(files.inst.dir.path());
  std::string name;
  ASSERT_EQ(installedName(*k.kind, runTarget(*k.kind), name), Found::Yes);
  EXPECT_EQ(name, std::string(k.nameField, 'q'));
  EXPECT_EQ(k.find(), 2);
}

TEST_P(FindKind, TheInstalledSignatureIsNotChecked) {
  const KindCase& k = GetParam();
  Bytes installed = driverOf(k, "Alpha");
  std::fill_n(installed.begin(), 8, uint8_t('?'));
  uint32_t number = k.installedNumber == 255 ? 255 : 0;
  DriverFiles files(k, {{k.type, number, installed}}, {catalogDriver(k, 1, "Alpha")});
  OpenDrivers open(files.inst.dir.path());
  EXPECT_EQ(k.find(), 1);
}

INSTANTIATE_TEST_SUITE_P(Find, FindKind, testing::ValuesIn(KINDS), kindName);

TEST(FindDisplay, OnlyNumber255IsTheInstalledDisplayDriver) {
  const KindCase& k = KINDS[0];
  DriverFiles files(k, {{"GRAF", 254, driverOf(k, "Alpha")}, {"GRAF", 0, driverOf(k, "Alpha")}},
                    {catalogDriver(k, 1, "Alpha")});
  OpenDrivers open(files.inst.dir.path());
  EXPECT_EQ(k.find(), 0);
}

}  // namespace
}  // namespace tov::test
