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

// The header of the installed driver of this kind in the resource file open at `handle`,
// with the file positioned at its data. A failed read is Unreadable, never "none".
Found installedEntry(const DriverKind& kind, int handle, RFENTRY& entry);

// The name of the driver installed in TOV.RES. No when none is installed or the resource
// is too short to hold its name field; Unreadable when TOV.RES or the driver's first bytes
// cannot be read.
Found installedName(const DriverKind& kind, std::string& name);

// The index of the installed driver in the kind's list: the first entry with its name
// (case does not matter), or 0 ("None") when none is installed, when it cannot be read, or
// when the catalog lacks it.
uint16_t findInstalled(const DriverKind& kind);

// Makes list entry `selection` the installed driver of its kind: entry 0 ("None") removes
// the installed one; any other entry is copied byte for byte from the catalog. The new
// driver is read whole before TOV.RES is touched, and TOV.RES changes all or nothing: the
// removal and the addition run on a copy that takes its place only when both succeeded.
// The display type in THECONFIG becomes Super VGA only once a display driver was added.
// Answers the text number of the message to show, or nothing after a success; `why`, when
// given, receives what failed in plain words.
std::optional<int> installChoice(const DriverKind& kind, std::size_t selection,
                                 std::string* why = nullptr);

}  // namespace tov
