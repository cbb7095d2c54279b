// Builders for the files the installer works on: a TOV.EXE around a configuration block,
// resource files, driver resources. The demo generator and the tests make every file they
// use through these.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"

namespace tov::fixtures {

using Bytes = std::vector<uint8_t>;

// A valid block: colour preset, sensible values in every field, and non-zero bytes in the
// areas the installer does not interpret (so that losing them would show).
CONFIGBLOCK demoBlock();

// A TOV.EXE: filler bytes, the block at its offset, then `tail` more bytes.
Bytes makeExecutable(const CONFIGBLOCK& block, std::size_t tail = 4096);

struct Resource {
  std::string type;  // 4 characters
  uint32_t number = 0;
  Bytes data;
  bool operator==(const Resource&) const = default;
};

// A resource file: the header (reserved bytes filled with a pattern), the resources, and
// `staleTail` bytes of junk behind them. `count` overrides the header's count when >= 0.
Bytes makeResourceFile(const std::vector<Resource>& resources, std::size_t staleTail = 0,
                       long count = -1);

// The counted resources of a resource file, in file order; reading stops early where the
// file ends before a counted resource does.
std::vector<Resource> parseResourceFile(const Bytes& file);

// The data of a driver resource: signature, filler, the name at `nameOffset` (with its
// zero byte), more filler up to `size` bytes. `seed` varies the filler.
Bytes makeDriverData(std::string_view signature, std::size_t nameOffset, std::string_view name,
                     std::size_t size, uint8_t seed = 1);

// Driver resources as TOV's three driver formats lay them out: the signature first, the name
// in its field (display "MERODRV2" name at 102, printer "MEROPRDR" at 53, scanner
// "MEROSCAN" at 128), `size` bytes in all.
Bytes displayDriver(std::string_view name, std::size_t size = 400, uint8_t seed = 1);
Bytes printerDriver(std::string_view name, std::size_t size = 200, uint8_t seed = 1);
Bytes scannerDriver(std::string_view name, std::size_t size = 300, uint8_t seed = 1);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

}  // namespace tov::fixtures
