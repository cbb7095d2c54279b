#include "resources.h"

#include "core/filechange.h"
#include "core/files.h"
#include "resfile/changes.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov::tool {

std::string fileProblem(const std::string& name) {
  switch (updatable(name.c_str())) {
    case Updatable::Missing: return "no such file";
    case Updatable::NotRegular: return "not a regular file";
    case Updatable::ReadOnly: return "read-only file";
    case Updatable::Yes: return "";
  }
  return "";
}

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

namespace {

InUseNotice tellInUse(const std::string& file, Io& io) {
  return [&io, file](const std::string& holder) {
    io.err << "tovtool: " << inUseLine(file, holder) << "\n";
  };
}

}  // namespace

OpenResourceFile::OpenResourceFile(const std::string& name, LockMode mode, Io& io)
    : name_(nameOf(name)), path_(name, io) {
  if (!path_.ok()) {
    why_ = "cannot be read";
    return;
  }
  LockResult result = LockResult::NoFile;
  handle_ = openLockedRF(path_.path().c_str(), mode, tellInUse(name, io), result);
  if (handle_ <= 0 && result != LockResult::InUse) why_ = whyNotOpen(path_.path());
}

int OpenResourceFile::refuse(Io& io) const {
  if (why_.empty()) return REFUSED;
  return tool::refuse(io, name_, why_);
}

bool lockForCommand(FileLock& lock, const std::string& file, LockMode mode, Io& io) {
  return lock.take(file, mode, tellInUse(file, io)) != LockResult::InUse;
}

bool replaceWholeFile(const std::string& file, std::string_view bytes, Io& io) {
  FileLock lock;
  if (!lockForCommand(lock, file, LockMode::Exclusive, io)) return false;
  std::string why;
  if (replaceFile(file, bytes, why)) return true;
  tool::refuse(io, file, why + "; nothing written");
  return false;
}

OpenResourceFile::~OpenResourceFile() {
  if (handle_ > 0) CLOSERF(handle_);
}

}  // namespace tov::tool
