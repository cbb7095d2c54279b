#include "drivers/drivers.h"

#include "drivers/install.h"
#include "drivers/page.h"

namespace tov {

void LOADDRIVERS() { loadCatalog(DISPLAYDRIVERS); }
int HANDLEDRV(RFENTRY* entry, int handle, uint16_t) {
  return handleCatalogResource(DISPLAYDRIVERS, entry, handle);
}
uint16_t FINDDRIVER() { return findInstalled(DISPLAYDRIVERS); }
void EDITDRIVERS() { editDriverPage(DISPLAYDRIVERS); }
std::span<const CATALOGENTRY> DRIVERLIST() { return catalogList(DISPLAYDRIVERS); }
uint16_t DRIVERSINDEX() { return uint16_t(DRIVERLIST().size()); }

void LOADPRINTERS() { loadCatalog(PRINTERDRIVERS); }
int HANDLEPDR(RFENTRY* entry, int handle, uint16_t) {
  return handleCatalogResource(PRINTERDRIVERS, entry, handle);
}
uint16_t FINDPRINTER() { return findInstalled(PRINTERDRIVERS); }
void EDITPRINTERS() { editDriverPage(PRINTERDRIVERS); }
std::span<const CATALOGENTRY> PRINTERLIST() { return catalogList(PRINTERDRIVERS); }
uint16_t PRINTERSINDEX() { return uint16_t(PRINTERLIST().size()); }

void LOADSCANNERS() { loadCatalog(SCANNERDRIVERS); }
int HANDLESCN(RFENTRY* entry, int handle, uint16_t) {
  return handleCatalogResource(SCANNERDRIVERS, entry, handle);
}
uint16_t FINDSCANNER() { return findInstalled(SCANNERDRIVERS); }
void EDITSCANNERS() { editDriverPage(SCANNERDRIVERS); }
std::span<const CATALOGENTRY> SCANNERLIST() { return catalogList(SCANNERDRIVERS); }
uint16_t SCANNERSINDEX() { return uint16_t(SCANNERLIST().size()); }

}  // namespace tov
