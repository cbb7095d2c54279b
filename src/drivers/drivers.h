// The driver catalogs and pages under the names the rest of the installer knows them by:
// display drivers (TOVDRV.RES, F3), printer drivers (TOVPDR.RES, F4) and scanner drivers
// (TOVSCN.RES, F5). Each is a thin door into the one engine of catalog.h, install.h and
// page.h, driven by the kind's record.
#pragma once
#include <cstdint>
#include <span>

#include "drivers/catalog.h"
#include "resfile/resfile.h"

namespace tov {

void LOADDRIVERS();
int HANDLEDRV(RFENTRY* entry, int handle, uint16_t index);
uint16_t FINDDRIVER();
void EDITDRIVERS();
std::span<const CATALOGENTRY> DRIVERLIST();
uint16_t DRIVERSINDEX();

void LOADPRINTERS();
int HANDLEPDR(RFENTRY* entry, int handle, uint16_t index);
uint16_t FINDPRINTER();
void EDITPRINTERS();
std::span<const CATALOGENTRY> PRINTERLIST();
uint16_t PRINTERSINDEX();

void LOADSCANNERS();
int HANDLESCN(RFENTRY* entry, int handle, uint16_t index);
uint16_t FINDSCANNER();
void EDITSCANNERS();
std::span<const CATALOGENTRY> SCANNERLIST();
uint16_t SCANNERSINDEX();

}  // namespace tov
