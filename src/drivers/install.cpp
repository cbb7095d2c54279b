/*
 * Finds the driver installed in the resource file and replaces it with a catalog entry.
 * installedEntry locates the installed resource by the kind's rule. installedName and
 * findInstalled turn it into a list index for the page. installChoice reads the chosen driver,
 * swaps it in through changeRF and only then updates the configuration block through
 * blockAfterInstall.
 */
#include "drivers/install.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <span>

#include "core/bytes.h"
#include "core/config.h"
#include "core/heap.h"
#include "core/texts.h"
#include "drivers/catalog.h"
#include "drivers/names.h"
#include "resfile/changes.h"

namespace tov {
namespace {

// Display 127, printer 80 and scanner 156 bytes give 156, so the stack buffer in installedName
// holds the name field of any kind.
constexpr std::size_t largestIdentify() {
  std::size_t largest = 0;
  for (const DriverKind* kind : DRIVERKINDS)
    largest = std::max<std::size_t>(largest, kind->identifyBytes());
  return largest;
}

// A returned message number marks failure; callers take nullopt as success.
std::optional<int> failure(int message, std::string* why, const std::string& what) {
  if (why != nullptr) *why = what;
  return message;
}

}  // namespace

Found installedEntry(const DriverKind& kind, int handle, RFENTRY& entry) {
  return kind.installedAt == InstalledAt::Numbered
             ? findRF(handle, kind.type.data(), kind.installedNumber, &entry)
             : findNumberedRF(handle, kind.type.data(), 0, &entry);
}

Found installedName(const DriverKind& kind, const DriverTarget& target, std::string& name) {
  RFENTRY entry{};
  Found found = installedEntry(kind, target.resource, entry);
  if (found != Found::Yes) return found;
  if (entry.size < kind.identifyBytes()) return Found::No;
  // The installed driver's signature is not checked: whatever sits there is its name.
  std::array<uint8_t, SIGNATURESIZE> signature{};
  if (!GETDATARF(signature.data(), target.resource, uint16_t(SIGNATURESIZE)))
    return Found::Unreadable;
  // For a scanner, rest is 156 - 8 = 148 bytes, and the name is taken from offset 120 of head,
  // after the signature already read.
  std::array<uint8_t, largestIdentify()> head{};
  uint16_t rest = uint16_t(kind.identifyBytes() - SIGNATURESIZE);
  if (!GETDATARF(head.data(), target.resource, rest)) return Found::Unreadable;
  name = nameInField({head.data() + (kind.nameOffset - SIGNATURESIZE), kind.nameField});
  return Found::Yes;
}

uint16_t findInstalled(const DriverKind& kind, const DriverTarget& target) {
  std::string name;
  // Any failure to name the installed driver falls back to index 0, the same as having none.
  if (installedName(kind, target, name) != Found::Yes) return 0;
  std::span<const CATALOGENTRY> list = target.list.view();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (sameName(name, list[i].name)) return uint16_t(i);
  return 0;
}

std::optional<int> installChoice(const DriverKind& kind, const DriverTarget& target,
                                 std::size_t selection, std::string* why) {
  assert(target.resource > 0);  // only an open resource file is installed into
  std::span<const CATALOGENTRY> list = target.list.view();
  // Checked before anything is read, so a stale selection touches neither file.
  if (selection >= list.size()) return failure(IMSG23, why, "no such catalog entry");

  RFENTRY wanted{};
  HeapBuffer data;
  // Entry 0 keeps a zeroed wanted and no data; the addition below is then skipped.
  if (selection != 0) {
    int catalog = target.catalog;
    assert(catalog > 0);  // a listed driver comes from an open catalog
    Found inCatalog = findRF(catalog, kind.type.data(), list[selection].number, &wanted);
    if (inCatalog == Found::No)
      return failure(IMSG23, why, std::string(target.catalogPath) + " no longer holds the driver");
    if (inCatalog == Found::Unreadable)
      return failure(IMSG21, why, std::string(target.catalogPath) + " cannot be read");
    data = heapBuffer(wanted.size);
    if (!data) return failure(IMSG22, why, "no memory for the driver");
    if (!GETDATARF(data.get(), catalog, wanted.size))
      return failure(IMSG21, why, std::string(target.catalogPath) + " cannot be read");
  }

  RFENTRY old{};
  Found installed = installedEntry(kind, target.resource, old);
  if (installed == Found::Unreadable)
    return failure(IMSG20, why, target.resourcePath + " cannot be read");
  // Removing when nothing is installed succeeds without copying the resource file.
  if (installed == Found::No && selection == 0) return std::nullopt;  // nothing to remove

  // The copy is byte for byte the file the look-up just read (the run holds its lock), so
  // the old driver is named by the same entry there.
  Status changed = changeRF(target.resourcePath.c_str(), target.resource, [&](int copy) {
    // A false from either step fails the whole change; ADDRF counts as done only when it answers
    // 1.
    if (installed == Found::Yes && !REMOVERESRF(copy, &old)) return false;
    return selection == 0 ||
           ADDRF(copy, kind.type.data(), kind.installedNumber, wanted.size, data.get()) == 1;
  });
  if (!changed)
    return failure(
        IMSG20, why,
        changed.why().empty() ? "the resource operation failed on the copy" : changed.why());
  // Reached only after changeRF succeeded, so a failed installation leaves the block alone.
  blockAfterInstall(kind, selection, target.block);
  return std::nullopt;
}

void blockAfterInstall(const DriverKind& kind, std::size_t selection, CONFIGBLOCK& block) {
  // Stored as a little-endian 16-bit value at the block's display-type offset.
  if (kind.setsDisplayType && selection != 0) putLe16(&block[cfg::DISPLAYTYPE], SUPERVGA);
}

}  // namespace tov
