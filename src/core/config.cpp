#include "core/config.h"

#include <unistd.h>

#include <cassert>
#include <cstring>

#include "core/bytes.h"
#include "core/filefaults.h"
#include "core/files.h"

namespace tov {

CONFIGBLOCK THECONFIG{};

// The offsets are the block's named constants: one past the block is a bug.
uint16_t configWord(std::size_t offset) {
  assert(offset + 2 <= BLOCKSIZE);
  return getLe16(&THECONFIG[offset]);
}

void setConfigWord(std::size_t offset, uint16_t value) {
  assert(offset + 2 <= BLOCKSIZE);
  putLe16(&THECONFIG[offset], value);
}

std::FILE* openForUpdate(const char* name) {
  if (updatable(name) != Updatable::Yes) return nullptr;
  return std::fopen(name, "rb+");
}

void readBlock(std::FILE* exe, CONFIGBLOCK& block) {
  block.fill(0);
  if (std::fseek(exe, BLOCKOFFSET, SEEK_SET) != 0) return;
  std::size_t got = std::fread(block.data(), 1, BLOCKSIZE, exe);
  (void)got;
}

// A stream can take all 273 bytes into its buffer and fail only when it is flushed or
// closed, so neither counts as done before both have succeeded. The block lies inside one
// page of the file, so the one write leaves either the old block or the new one; it counts
// as saved only once it is on the disk.
bool writeBlockBack(std::FILE* exe, const CONFIGBLOCK& block) {
  std::size_t allowed = allowedBytes(FileRequest::Write, BLOCKSIZE);
  int fd = fileno(exe);
  bool ok = std::fseek(exe, BLOCKOFFSET, SEEK_SET) == 0 &&
            std::fwrite(block.data(), 1, allowed, exe) == BLOCKSIZE && std::fflush(exe) == 0 &&
            fd >= 0 && requestAllowed(FileRequest::Sync) && fsync(fd) == 0;
  return std::fclose(exe) == 0 && ok;
}

BlockCheck checkBlock(const CONFIGBLOCK& block) {
  if (std::memcmp(&block[cfg::BLOCKSIGNATURE], "TOV", 3) != 0) return BlockCheck::NoSignature;
  if (getLe16(&block[cfg::VERSIONMAJOR]) != VERSIONMAJOR ||
      getLe16(&block[cfg::VERSIONMINOR]) != VERSIONMINOR ||
      getLe16(&block[cfg::VERSIONREVISION]) != VERSIONREVISION)
    return BlockCheck::WrongVersion;
  return BlockCheck::Valid;
}

}  // namespace tov
