/*
 * Reads a driver catalog into a CatalogList: a reserved "None" entry first, then each resource
 * that passes the kind's type, size and signature checks, in walk order. openCatalog opens and
 * loads, and loadCatalog sizes the list from the header and lets GETALLRF feed
 * handleCatalogResource. A failed load closes the catalog and sets its handle to -1.
 */
#include "drivers/catalog.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "core/heap.h"
#include "drivers/names.h"

namespace tov {
namespace {

void setEntry(CATALOGENTRY& entry, uint32_t number, const std::string& name) {
  entry.number = number;
  // Longer names are cut to CATALOGNAMESIZE - 1 bytes, so the zero terminator always fits.
  std::size_t length = std::min(name.size(), std::size_t(CATALOGNAMESIZE - 1));
  std::memcpy(entry.name, name.data(), length);
  entry.name[length] = '\0';
}

void giveUpCatalog(const DriverTarget& target) {
  CLOSERF(target.catalog);
  target.catalog = -1;
}

}  // namespace

void openCatalog(const DriverKind& kind, const DriverTarget& target) {
  target.catalog = OPENRF(target.catalogPath);
  if (target.catalog > 0) loadCatalog(kind, target);
}

void loadCatalog(const DriverKind& kind, const DriverTarget& target) {
  assert(target.catalog > 0);  // only an open catalog is loaded
  CatalogList& list = target.list;
  // Cleared before the header read, so a failed load leaves count 0 rather than an older list.
  list = CatalogList{};
  int handle = target.catalog;

  RFHEADER header{};
  if (!GETINFORF(&header, handle)) {
    giveUpCatalog(target);
    return;
  }
  // One slot per resource plus "None": a header count of 5 gives room for 6.
  std::size_t room = std::size_t(header.count) + 1;  // "None" and every resource
  list.entries = heapArray<CATALOGENTRY>(room);
  if (!list.entries) {
    giveUpCatalog(target);
    return;
  }
  list.capacity = room;
  setEntry(list.entries[0], NONENUMBER, "None");
  list.count = 1;

  // A walk that breaks off keeps the drivers found before the break.
  GETALLRF(handle, [&kind, &list](RFENTRY* entry, int h, uint16_t) {
    return handleCatalogResource(kind, list, entry, h);
  });
}

int handleCatalogResource(const DriverKind& kind, CatalogList& list, const RFENTRY* entry,
                          int handle) {
  // At capacity further drivers are dropped instead of writing past the entries.
  if (!list.entries || list.count >= list.capacity) return 1;
  if (std::memcmp(entry->type, kind.type.data(), 4) != 0) return 1;
  if (entry->size < kind.identifyBytes()) return 1;

  std::array<uint8_t, SIGNATURESIZE> signature{};
  if (!GETDATARF(signature.data(), handle, uint16_t(SIGNATURESIZE))) return 1;
  if (std::memcmp(signature.data(), kind.signature.data(), SIGNATURESIZE) != 0) return 1;

  // The signature read already took 8 bytes, so the name sits at nameOffset - 8 in data; for a
  // display driver, size ≥ 127 gives rest ≥ 119, exactly the end of the 25-byte field at 94.
  uint16_t rest = uint16_t(entry->size - SIGNATURESIZE);
  HeapBuffer data = heapBuffer(entry->size);
  if (!data || !GETDATARF(data.get(), handle, rest)) return 1;

  std::span<const uint8_t> field(data.get() + (kind.nameOffset - SIGNATURESIZE), kind.nameField);
  setEntry(list.entries[list.count++], entry->number, nameInField(field));
  return 1;
}

bool driverPageOffered(const DriverTarget& target) {
  // A loaded list always holds "None", so count > 0 separates it from a reset or failed one.
  return target.resource > 0 && target.catalog > 0 && target.list.count > 0;
}

}  // namespace tov
