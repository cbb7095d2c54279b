/*
 * Defines the three kind descriptions and the helpers that driver_test.h declares. Driver bytes
 * and catalog resources come from each kind's own generator. DriverFiles writes TOV.RES and the
 * kind's catalog into a fresh installation. OpenDrivers then opens the run's resource handle and,
 * only if that succeeds, the catalogs; on destruction it closes whichever handles are open and
 * resets the run. Tests build DriverFiles before OpenDrivers, so the files exist by the time they
 * are opened.
 */
#include "driver_test.h"

#include "core/filefaults.h"
#include "core/heap.h"
#include "drivers/drivers.h"
#include "resfile/resfile.h"
#include "run/run.h"

namespace tov::fixtures {

void PrintTo(const Resource& r, std::ostream* os) {
  *os << r.type << " #" << r.number << " (" << r.data.size() << " bytes)";
}

}  // namespace tov::fixtures

namespace tov::test {

// Values follow KindCase's field order. For display, the name field starts at byte 102 and is 25
// bytes wide, and an installation numbers the driver 255; the other two kinds number it 0.
const KindCase KINDS[3] = {
    {"display", &DISPLAYDRIVERS, "GRAF", fixtures::displayDriver, 102, 25, 255, key::F3,
     "TOVDRV.RES", LOADDRIVERS, FINDDRIVER, EDITDRIVERS, DRIVERLIST, DRIVERSINDEX},
    {"printer", &PRINTERDRIVERS, "PDRV", fixtures::printerDriver, 53, 27, 0, key::F4, "TOVPDR.RES",
     LOADPRINTERS, FINDPRINTER, EDITPRINTERS, PRINTERLIST, PRINTERSINDEX},
    {"scanner", &SCANNERDRIVERS, "SCAN", fixtures::scannerDriver, 128, 28, 0, key::F5, "TOVSCN.RES",
     LOADSCANNERS, FINDSCANNER, EDITSCANNERS, SCANNERLIST, SCANNERSINDEX},
};

void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

std::string kindName(const testing::TestParamInfo<KindCase>& info) { return info.param.name; }

Bytes driverOf(const KindCase& k, std::string_view name, std::size_t size, uint8_t seed) {
  // A size of 0 means the name field's end plus 150 bytes; for display that is 102 + 25 + 150 =
  // 277.
  return k.driver(name, size == 0 ? k.nameOffset + k.nameField + 150 : size, seed);
}

Resource catalogDriver(const KindCase& k, uint32_t number, std::string_view name, uint8_t seed) {
  return {k.type, number, driverOf(k, name, 0, seed)};
}

std::vector<std::string> namesOf(std::span<const CATALOGENTRY> list) {
  std::vector<std::string> names;
  for (const CATALOGENTRY& e : list) names.emplace_back(e.name);
  return names;
}

DriverFiles::DriverFiles(const KindCase& k, std::vector<Resource> application,
                         std::vector<Resource> catalogResources)
    : applicationResources(std::move(application)), catalog(std::move(catalogResources)) {
  fixtures::writeFile(path("TOV.RES"), fixtures::makeResourceFile(applicationResources));
  fixtures::writeFile(path(k.catalogFile), fixtures::makeResourceFile(catalog));
}

OpenDrivers::OpenDrivers(const std::filesystem::path& dir) : here_(dir) {
  RESOURCEFH = OPENRF("TOV.RES");
  // The catalogs are opened only once TOV.RES has opened.
  if (RESOURCEFH > 0) openCatalogs();
}

OpenDrivers::~OpenDrivers() {
  // Injected faults are cleared before closing. Each handle is closed only if it is above zero,
  // and resetRun then clears the lists so the next test starts empty.
  fixtures::resetInjected();
  for (int* handle : {&RESOURCEFH, &DRIVERSFH, &PRINTERSFH, &SCANNERSFH})
    if (*handle > 0) CLOSERF(*handle);
  resetRun();
}

}  // namespace tov::test
