#include "core/config.h"

#include <cstring>

#include "core/bytes.h"

namespace tov {

CONFIGBLOCK THECONFIG{};

uint16_t configWord(std::size_t offset) { return getLe16(&THECONFIG[offset]); }

void setConfigWord(std::size_t offset, uint16_t value) { putLe16(&THECONFIG[offset], value); }

void readBlock(std::FILE* exe, CONFIGBLOCK& block) {
  block.fill(0);
  if (std::fseek(exe, BLOCKOFFSET, SEEK_SET) != 0) return;
  std::size_t got = std::fread(block.data(), 1, BLOCKSIZE, exe);
  (void)got;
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
