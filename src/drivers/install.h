// The driver installed in TOV.RES, and the installation of a catalog entry in its place.
// Nothing here draws: the page, and tools without a screen, call these and show the result
// their own way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "drivers/kinds.h"
#include "resfile/resfile.h"

namespace tov {

// The header of the installed driver of this kind in TOV.RES, with the file positioned at
// its data; nothing when none is installed.
std::optional<RFENTRY> installedEntry(const DriverKind& kind);

// The name of the installed driver; nothing when none is installed, or when the resource is
// too short to hold its name field or cannot be read.
std::optional<std::string> installedName(const DriverKind& kind);

// The index of the installed driver in the kind's list: the first entry with its name
// (case does not matter), or 0 ("None") when none is installed or the catalog lacks it.
uint16_t findInstalled(const DriverKind& kind);

// Makes list entry `selection` the installed driver of its kind: entry 0 ("None") removes
// the installed one; any other entry is copied byte for byte from the catalog. The new
// driver is read completely before the old one is touched, so every failure up to then
// leaves TOV.RES as it was. The display type in THECONFIG becomes Super VGA only once a
// display driver has been added. Answers the text number of the message to show, or
// nothing after a success.
std::optional<int> installChoice(const DriverKind& kind, std::size_t selection);

}  // namespace tov
