// The driver installed in TOV.RES, and the installation of a catalog entry in its place.
// Nothing here draws: the page, and tools without a screen, call these and show the result
// their own way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "drivers/kinds.h"
#include "drivers/target.h"
#include "resfile/resfile.h"

namespace tov {

// The header of the installed driver of this kind in the resource file open at `handle`,
// with the file positioned at its data. A failed read is Unreadable, never "none".
Found installedEntry(const DriverKind& kind, int handle, RFENTRY& entry);

// The name of the driver installed in the target's resource file. No when none is
// installed or the resource is too short to hold its name field; Unreadable when the file
// or the driver's first bytes cannot be read.
Found installedName(const DriverKind& kind, const DriverTarget& target, std::string& name);

// The index of the installed driver in the target's list: the first entry with its name
// (case does not matter), or 0 ("None") when none is installed, when it cannot be read, or
// when the catalog lacks it.
uint16_t findInstalled(const DriverKind& kind, const DriverTarget& target);

// Makes list entry `selection` the installed driver of its kind: entry 0 ("None") removes
// the installed one; any other entry is copied byte for byte from the catalog. The new
// driver is read whole before the resource file is touched, and that file changes all or
// nothing: the removal and the addition run on a copy that takes its place only when both
// succeeded. The display type in the target's block becomes Super VGA only once a display
// driver was added. Answers the text number of the message to show, or nothing after a
// success; `why`, when given, receives what failed in plain words.
std::optional<int> installChoice(const DriverKind& kind, const DriverTarget& target,
                                 std::size_t selection, std::string* why = nullptr);

// What installing list entry `selection` does to a configuration block: a display driver
// sets the display type to Super VGA, "None" and the other kinds change nothing. A plan
// shown before the installation uses the same rule.
void blockAfterInstall(const DriverKind& kind, std::size_t selection, CONFIGBLOCK& block);

}  // namespace tov
