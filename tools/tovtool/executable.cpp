#include "executable.h"

#include <cstdio>

#include "resources.h"
#include "run/run.h"

namespace tov::tool {

bool loadBlock(const std::string& name, bool forUpdate, CONFIGBLOCK& block, Io& io) {
  std::FILE* exe = forUpdate ? openForUpdate(name.c_str()) : std::fopen(name.c_str(), "rb");
  if (exe == nullptr) {
    std::string problem = fileProblem(name);
    if (problem.empty()) problem = forUpdate ? "cannot be opened for update" : "cannot be read";
    if (!forUpdate && problem == "read-only file") problem = "cannot be read";
    refuse(io, name, problem);
    return false;
  }
  readBlock(exe, block);
  (void)std::fclose(exe);  // only read
  switch (checkBlock(block)) {
    case BlockCheck::NoSignature:
      refuse(io, name, "no configuration block at offset " + std::to_string(BLOCKOFFSET));
      return false;
    case BlockCheck::WrongVersion:
      refuse(io, name, "the configuration block is not of version 7.0.102");
      return false;
    case BlockCheck::Valid: return true;
  }
  return false;
}

bool saveBlock(const std::string& name, const CONFIGBLOCK& block, Io& io) {
  std::FILE* exe = openForUpdate(name.c_str());
  if (exe == nullptr) {
    refuse(io, name, "cannot be opened for update");
    return false;
  }
  CONFIGBLOCK kept = THECONFIG;
  THECONFIG = block;
  bool ok = writeBlockBack(exe);
  THECONFIG = kept;
  if (!ok) refuse(io, name, "update error: the file may be corrupted");
  return ok;
}

}  // namespace tov::tool
