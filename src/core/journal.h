// The rollback journal of a change made in place. It holds, for every block of the file
// that the change overwrites, the block's old bytes and offset, and the file's old length:
// enough to put the old file back exactly. It counts only once it is complete, which its
// checksum tells; until then the file has not been touched.
//
// Layout, little-endian: "TOVJRNL1", the old length (8 bytes), the length of the entries
// (8), their FNV-1a checksum (8); then the entries, each an offset (8), a length (4) and
// that many old bytes.
#pragma once
#include <string>

#include "core/result.h"

namespace tov {

// Makes the content of `target` that of `source`, in place: the journal `journal` (open,
// empty, named `journalName` in the directory `dirFd`) is written and synced first, then
// `target` is changed and synced, then the journal is cleared and removed. On a failure
// the file is rolled back at once; where even that fails, the journal stays for the next
// run and the reason says so.
// `leftOver` gets what a completed change left that it should not have (a cleared journal
// whose name could not be removed).
Status changeInPlace(int dirFd, const std::string& journalName, int journal, int target, int source,
                     std::string& leftOver);

// Puts `target` back from a complete journal and clears it. A journal that is not complete
// (the run ended while writing it, before the file was touched) is cleared and nothing is
// done. Either way the journal is removed from `dirFd`. `target` may be -1 where the file
// could not be opened: a complete journal then fails.
Status rollBackFromJournal(int dirFd, const std::string& journalName, int journal, int target);

}  // namespace tov
