#include "drivers/install.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/config.h"
#include "core/texts.h"
#include "drivers/catalog.h"
#include "drivers/heap_buffer.h"
#include "drivers/names.h"

namespace tov {
namespace {

constexpr std::size_t largestIdentify() {
  std::size_t largest = 0;
  for (const DriverKind* kind : DRIVERKINDS)
    largest = std::max<std::size_t>(largest, kind->identifyBytes());
  return largest;
}

}  // namespace

std::optional<RFENTRY> installedEntry(const DriverKind& kind) {
  RFENTRY entry{};
  int found = kind.installedAt == InstalledAt::Numbered
                  ? GETRF(RESOURCEFH, kind.type.data(), kind.installedNumber, &entry)
                  : GETNUMBEREDRF(RESOURCEFH, kind.type.data(), 0, &entry);
  if (!found) return std::nullopt;
  return entry;
}

std::optional<std::string> installedName(const DriverKind& kind) {
  std::optional<RFENTRY> entry = installedEntry(kind);
  if (!entry || entry->size < kind.identifyBytes()) return std::nullopt;
  // The installed driver's signature is not checked: whatever sits there is its name.
  std::array<uint8_t, SIGNATURESIZE> signature{};
  if (!GETDATARF(signature.data(), RESOURCEFH, uint16_t(SIGNATURESIZE))) return std::nullopt;
  std::array<uint8_t, largestIdentify()> head{};
  uint16_t rest = uint16_t(kind.identifyBytes() - SIGNATURESIZE);
  if (!GETDATARF(head.data(), RESOURCEFH, rest)) return std::nullopt;
  return nameInField({head.data() + (kind.nameOffset - SIGNATURESIZE), kind.nameField});
}

uint16_t findInstalled(const DriverKind& kind) {
  std::optional<std::string> name = installedName(kind);
  if (!name) return 0;
  std::span<const CATALOGENTRY> list = catalogList(kind);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (sameName(*name, list[i].name)) return uint16_t(i);
  return 0;
}

std::optional<int> installChoice(const DriverKind& kind, std::size_t selection) {
  std::span<const CATALOGENTRY> list = catalogList(kind);
  if (selection >= list.size()) return IMSG23;
  std::optional<RFENTRY> old = installedEntry(kind);

  // A removal that fails would otherwise pass for success, or leave the old driver in
  // front of the new one where it would still be the one in use.
  if (selection == 0) {
    if (old && !REMOVERESRF(RESOURCEFH, &*old)) return IMSG20;
    return std::nullopt;
  }

  int catalog = *kind.catalogHandle;
  RFENTRY wanted{};
  if (!GETRF(catalog, kind.type.data(), list[selection].number, &wanted)) return IMSG23;
  HeapBuffer data = heapBuffer(wanted.size);
  if (!data) return IMSG22;
  if (!GETDATARF(data.get(), catalog, wanted.size)) return IMSG21;

  if (old && !REMOVERESRF(RESOURCEFH, &*old)) return IMSG20;
  if (!ADDRF(RESOURCEFH, kind.type.data(), kind.installedNumber, wanted.size, data.get()))
    return IMSG20;
  if (kind.setsDisplayType) setConfigWord(cfg::DISPLAYTYPE, SUPERVGA);
  return std::nullopt;
}

}  // namespace tov
