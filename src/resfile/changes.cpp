#include "resfile/changes.h"

#include <fcntl.h>

#include <cstring>
#include <string_view>

#include "core/filechange.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov {
namespace {

bool failed(std::string* why, const std::string& what) {
  if (why != nullptr) *why = what;
  return false;
}

// A handle of its own on the copy, so that the copy's descriptor stays with the change.
int handleOnCopy(const FileChange& copy) {
  return adoptHandle(fcntl(copy.fd(), F_DUPFD_CLOEXEC, 1));
}

// Runs `work` on a handle of the copy, then puts the copy in place. The handle, still
// open on the file now in place, or 0.
int completed(FileChange& copy, const std::function<bool(int)>& work, std::string* why) {
  int h = handleOnCopy(copy);
  std::string what = "no file handle is left for the copy";
  if (h != 0) {
    what.clear();  // the work answers false: its caller knows what it was doing
    if (work(h)) {
      if (copy.commit()) return h;
      what = copy.why();
    }
    DCLOSE(h);
  }
  failed(why, what);
  return 0;
}

}  // namespace

bool changeRF(const char* name, int handle, const std::function<bool(int copy)>& change,
              std::string* why) {
  removeLeftoverCopies(name);
  FileChange copy(name);
  if (!copy.ok() || !copy.copyFrom(handle)) return failed(why, copy.why());
  int changed = completed(copy, change, why);
  if (changed == 0) return false;
  // Putting a descriptor over an open one does not fail in practice; should it, the handle
  // stays on the old file.
  if (!replaceHandle(handle, changed)) DCLOSE(changed);
  return true;
}

bool createRF(const char* name, const std::function<bool(int handle)>& fill, std::string* why) {
  char header[RFHEADERSIZE] = {};
  std::memcpy(header, RFSIGNATURE, sizeof RFSIGNATURE);
  removeLeftoverCopies(name);
  FileChange copy(name);
  if (!copy.ok() || !copy.write(std::string_view(header, sizeof header)))
    return failed(why, copy.why());
  int made = completed(copy, fill, why);
  if (made == 0) return false;
  DCLOSE(made);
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
