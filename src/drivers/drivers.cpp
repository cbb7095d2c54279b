/*
 * Connects the kind-driven catalog, install and page engine to the run's own state: one
 * CatalogList per kind in runLists and the run's handle variables. runTarget builds a new
 * DriverTarget on each call on that shared state, so every wrapper below works on the same list
 * and handle. openCatalogs has to run before the load, find and edit calls have a list to work on.
 */
#include "drivers/drivers.h"

#include <array>

#include "core/config.h"
#include "drivers/install.h"
#include "drivers/page.h"
#include "resfile/openfiles.h"

namespace tov {
namespace {

// The lists live from the run's start to its end.
std::array<CatalogList, 3> runLists;

// Returned by reference, so the target can be built on the run's handle variable itself.
int& runCatalogHandle(Kind kind) {
  switch (kind) {
    case Kind::Display: return DRIVERSFH;
    case Kind::Printer: return PRINTERSFH;
    case Kind::Scanner: return SCANNERSFH;
  }
  // Reached only for a value outside the three enumerators.
  return DRIVERSFH;
}

}  // namespace

DriverTarget runTarget(const DriverKind& kind) {
  return {.resource = RESOURCEFH,
          .resourcePath = RESOURCEPATH,
          .catalog = runCatalogHandle(kind.kind),
          .catalogPath = kind.catalogFile,
          .list = runLists[std::size_t(kind.kind)],
          .block = THECONFIG};
}

void openCatalogs() {
  for (const DriverKind* kind : DRIVERKINDS) openCatalog(*kind, runTarget(*kind));
}

void resetDrivers() {
  // Only the lists are reset; the catalog handles are left as they are.
  for (CatalogList& list : runLists) list = CatalogList{};
}

void LOADDRIVERS() { loadCatalog(DISPLAYDRIVERS, runTarget(DISPLAYDRIVERS)); }
uint16_t FINDDRIVER() { return findInstalled(DISPLAYDRIVERS, runTarget(DISPLAYDRIVERS)); }
void EDITDRIVERS() { editDriverPage(DISPLAYDRIVERS, runTarget(DISPLAYDRIVERS)); }
std::span<const CATALOGENTRY> DRIVERLIST() { return runTarget(DISPLAYDRIVERS).list.view(); }
// Counts "None" too: a catalog with four drivers gives 5.
uint16_t DRIVERSINDEX() { return uint16_t(DRIVERLIST().size()); }

void LOADPRINTERS() { loadCatalog(PRINTERDRIVERS, runTarget(PRINTERDRIVERS)); }
uint16_t FINDPRINTER() { return findInstalled(PRINTERDRIVERS, runTarget(PRINTERDRIVERS)); }
void EDITPRINTERS() { editDriverPage(PRINTERDRIVERS, runTarget(PRINTERDRIVERS)); }
std::span<const CATALOGENTRY> PRINTERLIST() { return runTarget(PRINTERDRIVERS).list.view(); }
uint16_t PRINTERSINDEX() { return uint16_t(PRINTERLIST().size()); }

void LOADSCANNERS() { loadCatalog(SCANNERDRIVERS, runTarget(SCANNERDRIVERS)); }
uint16_t FINDSCANNER() { return findInstalled(SCANNERDRIVERS, runTarget(SCANNERDRIVERS)); }
void EDITSCANNERS() { editDriverPage(SCANNERDRIVERS, runTarget(SCANNERDRIVERS)); }
std::span<const CATALOGENTRY> SCANNERLIST() { return runTarget(SCANNERDRIVERS).list.view(); }
uint16_t SCANNERSINDEX() { return uint16_t(SCANNERLIST().size()); }

}  // namespace tov
