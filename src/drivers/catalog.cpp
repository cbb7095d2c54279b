#include "drivers/catalog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/heap.h"
#include "drivers/names.h"

namespace tov {
namespace {

struct CatalogList {
  HeapArray<CATALOGENTRY> entries;
  std::size_t capacity = 0;
  std::size_t count = 0;
};

std::array<CatalogList, 3> lists;

CatalogList& listOf(const DriverKind& kind) { return lists[std::size_t(kind.kind)]; }

void setEntry(CATALOGENTRY& entry, uint32_t number, const std::string& name) {
  entry.number = number;
  std::size_t length = std::min(name.size(), std::size_t(CATALOGNAMESIZE - 1));
  std::memcpy(entry.name, name.data(), length);
  entry.name[length] = '\0';
}

void giveUpCatalog(const DriverKind& kind) {
  CLOSERF(*kind.catalogHandle);
  *kind.catalogHandle = -1;
}

}  // namespace

void openCatalog(const DriverKind& kind) {
  *kind.catalogHandle = OPENRF(kind.catalogFile);
  if (*kind.catalogHandle > 0) loadCatalog(kind);
}

void openCatalogs() {
  for (const DriverKind* kind : DRIVERKINDS) openCatalog(*kind);
}

void loadCatalog(const DriverKind& kind) {
  CatalogList& list = listOf(kind);
  list = CatalogList{};
  int handle = *kind.catalogHandle;

  RFHEADER header{};
  if (!GETINFORF(&header, handle)) {
    giveUpCatalog(kind);
    return;
  }
  std::size_t room = std::size_t(header.count) + 1;  // "None" and every resource
  list.entries = heapArray<CATALOGENTRY>(room);
  if (!list.entries) {
    giveUpCatalog(kind);
    return;
  }
  list.capacity = room;
  setEntry(list.entries[0], NONENUMBER, "None");
  list.count = 1;

  // A walk that breaks off keeps the drivers found before the break.
  GETALLRF(handle, [&kind](RFENTRY* entry, int h, uint16_t) {
    return handleCatalogResource(kind, entry, h);
  });
}

int handleCatalogResource(const DriverKind& kind, const RFENTRY* entry, int handle) {
  CatalogList& list = listOf(kind);
  if (!list.entries || list.count >= list.capacity) return 1;
  if (std::memcmp(entry->type, kind.type.data(), 4) != 0) return 1;
  if (entry->size < kind.identifyBytes()) return 1;

  std::array<uint8_t, SIGNATURESIZE> signature{};
  if (!GETDATARF(signature.data(), handle, uint16_t(SIGNATURESIZE))) return 1;
  if (std::memcmp(signature.data(), kind.signature.data(), SIGNATURESIZE) != 0) return 1;

  uint16_t rest = uint16_t(entry->size - SIGNATURESIZE);
  HeapBuffer data = heapBuffer(entry->size);
  if (!data || !GETDATARF(data.get(), handle, rest)) return 1;

  std::span<const uint8_t> field(data.get() + (kind.nameOffset - SIGNATURESIZE), kind.nameField);
  setEntry(list.entries[list.count++], entry->number, nameInField(field));
  return 1;
}

std::span<const CATALOGENTRY> catalogList(const DriverKind& kind) {
  const CatalogList& list = listOf(kind);
  return {list.entries.get(), list.count};
}

bool driverPageOffered(const DriverKind& kind) {
  return RESOURCEFH > 0 && *kind.catalogHandle > 0 && !catalogList(kind).empty();
}

void resetDrivers() {
  for (CatalogList& list : lists) list = CatalogList{};
}

}  // namespace tov
