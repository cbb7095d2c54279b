// Installations that fail: the message on the status line, and what TOV.RES holds after.
#include "core/bytes.h"
#include "core/config.h"
#include "core/filefaults.h"
#include "core/heap.h"
#include "core/texts.h"
#include "driver_test.h"
#include "drivers/install.h"
#include "run/run.h"

namespace tov::test {
namespace {

// The installed driver stands last, so that removing it moves nothing and writes only the
// header: the writes of an installation are then the copy of TOV.RES, the removal's header,
// the new entry and the new data.
std::vector<Resource> application(const KindCase& k) {
  return {{"FONT", 1, Bytes(40, 0x46)},
          {"HELP", 2, Bytes(60, 0x48)},
          {"PALT", 0, Bytes(30, 0x50)},
          {k.type, k.installedNumber == 255 ? 255u : 4u, driverOf(k, "Beta", 0, 4)}};
}

std::vector<Resource> catalog(const KindCase& k) {
  return {catalogDriver(k, 5, "Alpha", 11),
          catalogDriver(k, 9, "Beta", 12),
          {k.type, 11, driverOf(k, "Gamma", 700, 13)}};
}

struct FailureCase {
  const char* name;
  void (*arrange)(const KindCase& k, DriverFiles& files);
  const char* message;
};

void rewriteCatalog(const KindCase& k, DriverFiles& files, const Bytes& file) {
  // Same file, new contents: the open catalog handle reads them.
  fixtures::writeFile(files.path(k.catalogFile), file);
}

const FailureCase FAILURES[] = {
    {"catalog_resource_missing",
     [](const KindCase& k, DriverFiles& files) {
       std::vector<Resource> c = catalog(k);
       c.pop_back();
       rewriteCatalog(k, files, fixtures::makeResourceFile(c));
     },
     " Error finding new resource for TOV.RES"},
    {"catalog_resource_unreadable",
     [](const KindCase& k, DriverFiles& files) {
       Bytes file = fixtures::makeResourceFile(catalog(k));
       file.resize(file.size() - 100);
       rewriteCatalog(k, files, file);
     },
     " Error getting new resource for TOV.RES"},
    {"no_memory_for_the_driver", [](const KindCase&, DriverFiles&) { failAllocation(1); },
     " Memory allocation error"},
    // The removal takes the second allocation, for the bytes it moves down.
    {"removal_without_memory", [](const KindCase&, DriverFiles&) { failAllocation(2); },
     " Error writing new resource to TOV.RES"},
    {"copy_write_fails", [](const KindCase&, DriverFiles&) { injectWriteFault(1); },
     " Error writing new resource to TOV.RES"},
    {"removal_write_fails", [](const KindCase&, DriverFiles&) { injectWriteFault(2); },
     " Error writing new resource to TOV.RES"},
    {"new_entry_write_fails", [](const KindCase&, DriverFiles&) { injectWriteFault(3); },
     " Error writing new resource to TOV.RES"},
    {"new_data_write_short", [](const KindCase&, DriverFiles&) { injectWriteFault(4, 10); },
     " Error writing new resource to TOV.RES"},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedInstall : public testing::TestWithParam<std::tuple<KindCase, FailureCase>> {};

TEST_P(FailedInstall, ShowsTheMessageAndLeavesTOVRESAsItWas) {
  const auto& [k, c] = GetParam();
  DriverFiles files(k, application(k), catalog(k));
  Bytes before = files.bytes("TOV.RES");
  std::vector<std::string> filesBefore = filesIn(files.inst.dir.path());
  OpenDrivers open(files.inst.dir.path());
  THECONFIG = files.inst.block;
  ASSERT_EQ(k.find(), 2);

  c.arrange(k, files);
  open.session.keys.push({key::Down, key::Enter, key::F10, key::Esc});
  k.edit();
  EXPECT_FALSE(writeFaultPending() || readFaultPending()) << "the injected fault must fire";
  failAllocation(0);
  clearFileFaults();

  const Frame& shown = open.session.keys.lastFrame();
  // The system's message, then what failed in plain words, as far as the row goes.
  std::string said = std::string(c.message) + ": ";
  EXPECT_EQ(shown.row(25).substr(0, said.size()), said);
  EXPECT_NE(shown.row(25)[said.size()], ' ') << shown.row(25);
  EXPECT_EQ(shown.attr(1, 25), 112);
  EXPECT_EQ(shown.attr(80, 25), 112);
  EXPECT_EQ(open.session.keys.bells, 1);
  EXPECT_TRUE(open.session.keys.keys.empty()) << "the page ends after the message";
  EXPECT_EQ(getLe16(&THECONFIG[cfg::DISPLAYTYPE]), getLe16(&files.inst.block[cfg::DISPLAYTYPE]))
      << "no new driver, no new display type";

  // Whatever failed, the change was all or nothing: the old driver is still installed and
  // no copy is left beside the file.
  EXPECT_EQ(files.bytes("TOV.RES"), before);
  EXPECT_EQ(k.find(), 2) << "the old driver is still the installed one";
  EXPECT_EQ(filesIn(files.inst.dir.path()), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FailedInstall,
                         testing::Combine(testing::ValuesIn(KINDS), testing::ValuesIn(FAILURES)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

class RemovalFails : public ForEachKind {};

TEST_P(RemovalFails, ChoosingNoneReportsAFailedRemoval) {
  const KindCase& k = GetParam();
  DriverFiles files(k, application(k), catalog(k));
  Bytes before = files.bytes("TOV.RES");
  OpenDrivers open(files.inst.dir.path());
  injectWriteFault(1);
  EXPECT_EQ(installChoice(*k.kind, runTarget(*k.kind), 0), std::optional<int>(IMSG20));
  EXPECT_EQ(files.bytes("TOV.RES"), before);
}

TEST_P(RemovalFails, ThePageDoesNothingWithoutTOVRESOrAList) {
  const KindCase& k = GetParam();
  DriverFiles files(k, application(k), catalog(k));
  Bytes before = files.bytes("TOV.RES");
  for (bool dropList : {false, true}) {
    OpenDrivers open(files.inst.dir.path());
    if (dropList)
      resetDrivers();
    else
      RESOURCEFH = 0;
    open.session.keys.push({key::Down, key::Enter, key::F10});
    k.edit();
    EXPECT_TRUE(open.session.keys.frames.empty()) << "nothing drawn, no key read";
    EXPECT_EQ(open.session.keys.keys.size(), 3u);
    EXPECT_FALSE(driverPageOffered(runTarget(*k.kind)));
  }
  EXPECT_EQ(files.bytes("TOV.RES"), before);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RemovalFails, testing::ValuesIn(KINDS), kindName);

class LookUpFails : public ForEachKind {};

// A read of TOV.RES that fails while the installed driver is looked up is no proof that
// none is installed: adding the new one then would leave two, the old one in front.
TEST_P(LookUpFails, AFailedReadOfTOVRESStopsTheInstallation) {
  const KindCase& k = GetParam();
  DriverFiles files(k, application(k), catalog(k));
  Bytes before = files.bytes("TOV.RES");
  // Reads 1 to 5 fetch the new driver from the catalog (header, three entries, the data);
  // 6 to 10 are TOV.RES's header and entries up to the installed driver.
  for (int nth = 6; nth <= 10; ++nth) {
    OpenDrivers open(files.inst.dir.path());
    THECONFIG = files.inst.block;
    injectReadFault(nth);
    EXPECT_EQ(installChoice(*k.kind, runTarget(*k.kind), 3), std::optional<int>(IMSG20))
        << "read " << nth;
    EXPECT_FALSE(readFaultPending());
    clearFileFaults();
    EXPECT_EQ(files.bytes("TOV.RES"), before) << "read " << nth;
    EXPECT_EQ(THECONFIG, files.inst.block) << "read " << nth;
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, LookUpFails, testing::ValuesIn(KINDS), kindName);

}  // namespace
}  // namespace tov::test
