#include "resources.h"

#include "core/files.h"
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

OpenResourceFile::OpenResourceFile(const std::string& name, Io& io) : path_(name, io) {
  if (!path_.ok()) {
    why_ = "cannot be read";
    return;
  }
  handle_ = OPENRF(path_.path().c_str());
  if (handle_ <= 0) why_ = whyNotOpen(path_.path());
}

OpenResourceFile::~OpenResourceFile() {
  if (handle_ > 0) CLOSERF(handle_);
}

}  // namespace tov::tool
