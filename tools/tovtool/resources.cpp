/*
 * Opens a resource file under a shared or exclusive lock and, when it does not open, keeps one
 * reason for it: unreadable input, a lock held elsewhere or interrupted, or a file the resource
 * layer rejects. whyNotOpen probes the file directly to tell a missing, read-only or unopenable
 * file from one whose header is bad.
 */
#include "resources.h"

#include "resfile/changes.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov::tool {

std::string whyNotOpen(const std::string& name) {
  if (std::string problem = fileProblem(name); !problem.empty()) return problem;
  int h = DOPEN(name.c_str());
  if (h == 0) return "cannot be opened for reading and writing";
  RFHEADER header{};
  std::string why = GETINFORF(&header, h) ? "not a resource file (bad signature)"
                                          : "not a resource file (header shorter than 75 bytes)";
  DCLOSE(h);
  return why;
}

OpenResourceFile::OpenResourceFile(const std::string& name, LockMode mode, Io& io)
    : name_(nameOf(name)), path_(name, io) {
  if (!path_.ok()) {
    why_ = "cannot be read";
    return;
  }
  Result<int> opened = openLockedRF(path_.path().c_str(), mode, tellInUse(name, io));
  if (opened) {
    handle_ = opened.value();
    return;
  }
  lockRefused_ = true;
  // Only the in-use and interrupted results count as lock refusals.
  switch (lockResultOf(opened)) {
    case LockResult::InUse: why_ = gaveUpLine(); break;
    case LockResult::Interrupted: why_ = opened.why(); break;
    // Any other failed result is not blamed on the lock, so the file itself is probed for the
    // structural reason.
    default: why_ = whyNotOpen(path_.path()); lockRefused_ = false;
  }
}

int OpenResourceFile::refuse(Io& io) const { return tool::refuse(io, name_, why_); }

OpenResourceFile::~OpenResourceFile() {
  if (handle_ > 0) CLOSERF(handle_);
}

}  // namespace tov::tool
