// The driver catalogs: a catalog file is read once into a list of its drivers, "None"
// first, that lives as long as its target.
#pragma once
#include <span>

#include "drivers/kinds.h"
#include "drivers/target.h"
#include "resfile/resfile.h"

namespace tov {

// OPENRF on the target's catalog, then loadCatalog when it opened. The handle keeps what
// OPENRF gave (0 for a missing or invalid catalog).
void openCatalog(const DriverKind& kind, const DriverTarget& target);

// Builds the kind's list from the target's open catalog: "None", then every driver in file
// order. A catalog without resources still gets its "None", so that its page can remove the
// installed driver. When the catalog's header cannot be read or there is no memory for the
// list, the catalog is closed and its handle set back to -1: the page is not offered.
void loadCatalog(const DriverKind& kind, const DriverTarget& target);

// One catalog resource during loading: adds it to `list` if it is a driver of the kind.
// Always 1, so that no resource stops the walk.
int handleCatalogResource(const DriverKind& kind, CatalogList& list, const RFENTRY* entry,
                          int handle);

// The kind's page can be shown: its catalog is open and listed, and the resource file open.
bool driverPageOffered(const DriverTarget& target);

}  // namespace tov
