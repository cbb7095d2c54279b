// The driver catalogs: each catalog file is read once at start-up into a list of its
// drivers, "None" first, that lives until the end of the run.
#pragma once
#include <cstdint>
#include <span>

#include "drivers/kinds.h"
#include "resfile/resfile.h"

namespace tov {

constexpr int CATALOGNAMESIZE = 42;          // 41 characters and a zero byte
constexpr uint32_t NONENUMBER = 0xFFFFFFFF;  // a number ADDRF never stores

struct CATALOGENTRY {
  uint32_t number;  // the driver's resource number in its catalog
  char name[CATALOGNAMESIZE];
};

// OPENRF on the kind's catalog, then loadCatalog when it opened. The handle keeps what
// OPENRF gave (0 for a missing or invalid catalog).
void openCatalog(const DriverKind& kind);
// The three catalogs, display first; the run calls this only while TOV.RES is open.
void openCatalogs();

// Builds the kind's list from its open catalog: "None", then every driver in file order.
// A catalog without resources still gets its "None", so that its page can remove the
// installed driver. When the catalog's header cannot be read or there is no memory for the
// list, the catalog is closed and its handle set back to -1: the page is not offered.
void loadCatalog(const DriverKind& kind);

// One catalog resource during loading: adds it to the list if it is a driver of the kind.
// Always 1, so that no resource stops the walk.
int handleCatalogResource(const DriverKind& kind, const RFENTRY* entry, int handle);

// The kind's list; empty while none has been loaded.
std::span<const CATALOGENTRY> catalogList(const DriverKind& kind);

// The kind's page can be shown: its catalog is open and listed, and TOV.RES is open.
bool driverPageOffered(const DriverKind& kind);

// Frees the three lists (start of a run).
void resetDrivers();

}  // namespace tov
