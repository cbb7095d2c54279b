#include "resfile/changes.h"

#include <fcntl.h>

#include <cassert>

#include "core/filechange.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov {
namespace {

bool failed(std::string* why, const std::string& what) {
  if (why != nullptr) *why = what;
  return false;
}

}  // namespace

bool changeRF(const char* name, int handle, const std::function<bool(int copy)>& change,
              std::string* why) {
  assert(handle > 0);  // the file to change is open
  removeLeftoverCopies(name);
  FileChange copy(name);
  if (!copy.ok() || !copy.copyFrom(handle)) return failed(why, copy.why());
  // A handle of its own on the copy, so that the copy's descriptor stays with the change.
  int changed = adoptHandle(fcntl(copy.fd(), F_DUPFD_CLOEXEC, 1));
  if (changed == 0) return failed(why, "no file handle is left for the copy");
  if (!change(changed) || !copy.commit()) {
    DCLOSE(changed);
    // A change that answers false leaves `why` empty: its caller knows what it was doing.
    return failed(why, copy.why());
  }
  // Putting a descriptor over an open one does not fail in practice; should it, the handle
  // stays on the old file.
  if (!replaceHandle(handle, changed)) DCLOSE(changed);
  return true;
}

int openLockedRF(const char* name, LockMode mode, const InUseNotice& inUse, LockResult& result) {
  int h = openLocked(
      name,
      [name] {
        int opened = OPENRF(name);
        return opened > 0 ? opened : -1;
      },
      [](int opened) { CLOSERF(opened); }, mode, inUse, result);
  // The file's writer clears what changes killed part-way left beside it.
  if (h > 0 && mode == LockMode::Exclusive) removeLeftoverCopies(name);
  return h < 0 ? 0 : h;
}

}  // namespace tov
