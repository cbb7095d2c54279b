// The driver catalogs and pages under the names the rest of the installer knows them by:
// display drivers (TOVDRV.RES, F3), printer drivers (TOVPDR.RES, F4) and scanner drivers
// (TOVSCN.RES, F5). Each is a thin door into the one engine of catalog.h, install.h and
// page.h, driven by the kind's record and aimed at the run's own files.
#pragma once
#include <cstdint>
#include <span>

#include "drivers/catalog.h"
#include "drivers/kinds.h"
#include "drivers/target.h"

namespace tov {

// The run's target for `kind`: TOV.RES as RESOURCEFH and RESOURCEPATH, the kind's catalog
// as DRIVERSFH, PRINTERSFH or SCANNERSFH under its bare name, the run's list of the kind,
// and THECONFIG.
DriverTarget runTarget(const DriverKind& kind);

// The three catalogs, display first; the run calls this only while TOV.RES is open.
void openCatalogs();
// Frees the run's three lists (start of a run).
void resetDrivers();

void LOADDRIVERS();
uint16_t FINDDRIVER();
void EDITDRIVERS();
std::span<const CATALOGENTRY> DRIVERLIST();
uint16_t DRIVERSINDEX();

void LOADPRINTERS();
uint16_t FINDPRINTER();
void EDITPRINTERS();
std::span<const CATALOGENTRY> PRINTERLIST();
uint16_t PRINTERSINDEX();

void LOADSCANNERS();
uint16_t FINDSCANNER();
void EDITSCANNERS();
std::span<const CATALOGENTRY> SCANNERLIST();
uint16_t SCANNERSINDEX();

}  // namespace tov
