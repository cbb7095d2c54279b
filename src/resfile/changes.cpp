#include "resfile/changes.h"

#include <fcntl.h>

#include <cassert>

#include "core/filechange.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov {
Status changeRF(const char* name, int handle, const std::function<bool(int copy)>& change,
                std::string* leftOver) {
  assert(handle > 0);  // the file to change is open
  removeLeftoverCopies(name);
  FileChange next(name);
  if (Status copied = next.copyFrom(handle); !copied) return copied;
  // A handle of its own on the new content, so that its descriptor stays with the change.
  int changed = adoptHandle(fcntl(next.fd(), F_DUPFD_CLOEXEC, 1));
  if (changed == 0) return failure("no file handle is left for the copy");
  if (!change(changed)) {
    DCLOSE(changed);
    // Its caller knows what it was doing.
    return failure("");
  }
  if (Status committed = next.commit(); !committed) {
    DCLOSE(changed);
    return committed;
  }
  if (leftOver != nullptr) *leftOver = next.leftOver();
  if (next.way() == ChangeWay::Journal) {
    // The file itself changed: its handle reads it afresh.
    DCLOSE(changed);
    forgetReadAhead(handle);
    return {};
  }
  // Putting a descriptor over an open one does not fail in practice; should it, the handle
  // stays on the old file.
  if (!replaceHandle(handle, changed)) DCLOSE(changed);
  return {};
}

Result<int> openLockedRF(const char* name, LockMode mode, const InUseNotice& inUse) {
  Result<int> h = openLocked(
      name,
      [name] {
        int opened = OPENRF(name);
        return opened > 0 ? opened : -1;
      },
      [](int opened) { CLOSERF(opened); }, mode, inUse);
  // The file's writer clears what changes killed part-way left beside it.
  if (h && mode == LockMode::Exclusive) removeLeftoverCopies(name);
  return h;
}

}  // namespace tov
