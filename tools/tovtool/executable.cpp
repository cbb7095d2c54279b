#include "executable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/config.h"
#include "streams.h"

namespace tov::tool {
namespace {

// What the file says against an update, or errno's words for the open that failed (a file
// of another user, say).
std::string whyNotForUpdate(const std::string& name, int error) {
  std::string problem = fileProblem(name);
  if (!problem.empty()) return problem;
  return std::string("cannot be opened for update: ") + std::strerror(error);
}

// The block's bytes as they stand in the file; a file too short for it gives zeros, which
// the check then turns away. Only the block is read, whatever the file's size; one to be
// changed must first open as the installer opens it.
bool readBlockOf(const std::string& name, bool forUpdate, CONFIGBLOCK& block, Io& io) {
  block.fill(0);
  if (!forUpdate) {
    std::string bytes;
    if (!readSpan(io, name, BLOCKOFFSET, BLOCKSIZE, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return true;
  }
  if (!canChangeInPlace(name, io)) return false;
  std::FILE* exe = openForUpdate(name.c_str());
  if (exe == nullptr) return refuse(io, name, whyNotForUpdate(name, errno)), false;
  readBlock(exe, block);
  (void)std::fclose(exe);  // only read
  return true;
}

}  // namespace

bool loadBlock(const std::string& name, bool forUpdate, CONFIGBLOCK& block, Io& io) {
  if (!readBlockOf(name, forUpdate, block, io)) return false;
  switch (checkBlock(block)) {
    case BlockCheck::NoSignature:
      refuse(io, nameOf(name), "no configuration block at offset " + std::to_string(BLOCKOFFSET));
      return false;
    case BlockCheck::WrongVersion:
      refuse(io, nameOf(name), "the configuration block is not of version 7.0.102");
      return false;
    case BlockCheck::Valid: return true;
  }
  return false;
}

Status writeBlock(const std::string& name, const CONFIGBLOCK& block) {
  std::FILE* exe = openForUpdate(name.c_str());
  if (exe == nullptr) return failure(whyNotForUpdate(name, errno));
  if (!writeBlockBack(exe, block)) return failure("update error: the file may be corrupted");
  return {};
}

bool saveBlock(const std::string& name, const CONFIGBLOCK& block, Io& io) {
  Status written = writeBlock(name, block);
  if (!written) return refuse(io, name, written.why()), false;
  io.changed.push_back(name);
  return true;
}

}  // namespace tov::tool
