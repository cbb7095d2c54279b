// Whole resource files changed all or nothing, and opened under a lock. The resource-file
// operations themselves stay handle operations; here they run on a copy that takes the
// file's place only once it is complete and on disk (core/filechange.h).
#pragma once
#include <functional>
#include <string>

#include "core/filelock.h"
#include "core/result.h"

namespace tov {

// Runs `change` on a handle of the new content of the resource file `name`, which is open
// at `handle`, and makes it the file's content when `change` answers true: a copy that
// takes the file's place, or a change in place behind a rollback journal (see
// core/filechange.h). On success `handle` (the same number) reaches the changed file; on
// failure the file and `handle` are as they were and the reason says what failed (empty
// when `change` itself answered false). The caller holds the file's exclusive lock; copies
// that earlier changes left behind when they were killed are removed first. `leftOver`, when
// given, gets what a completed change left behind that it should not have.
Status changeRF(const char* name, int handle, const std::function<bool(int copy)>& change,
                std::string* leftOver = nullptr);

// OPENRF under a lock: the handle, or a failure whose code is a LockResult (NoFile: OPENRF
// turned the file away; InUse: another program held the lock for the whole wait;
// Interrupted: a journal left by a crash could not be rolled back). An exclusive open also
// removes the copies that changes killed part-way left beside the file.
Result<int> openLockedRF(const char* name, LockMode mode, const InUseNotice& inUse);

}  // namespace tov
