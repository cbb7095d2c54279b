// Whole resource files changed all or nothing, and opened under a lock. The resource-file
// operations themselves stay handle operations; here they run on a copy that takes the
// file's place only once it is complete and on disk (core/filechange.h).
#pragma once
#include <functional>
#include <string>

#include "core/filelock.h"

namespace tov {

// Runs `change` on a handle of a copy of the resource file `name`, which is open at
// `handle`, and puts the copy in the file's place when `change` answers true. On success
// `handle` (the same number) reaches the changed file; on failure the file and `handle` are
// as they were, the copy is gone, and `why` says what failed (empty when `change` itself
// answered false). The caller holds the file's exclusive lock; copies that earlier changes
// left behind when they were killed are removed first.
bool changeRF(const char* name, int handle, const std::function<bool(int copy)>& change,
              std::string* why = nullptr);

// OPENRF under a lock: the handle, or 0 with `result` saying why not (NoFile: OPENRF turned
// the file away; InUse: another program held the lock for the whole wait). An exclusive
// open also removes the copies that changes killed part-way left beside the file.
int openLockedRF(const char* name, LockMode mode, const InUseNotice& inUse, LockResult& result);

}  // namespace tov
