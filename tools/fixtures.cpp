/*
 * Builds the byte images the installer works on and reads some of them back. makeExecutable wraps
 * a configuration block such as demoBlock's in deterministic filler. makeResourceFile lays out a
 * 75-byte header followed by entries of a 10-byte head plus data, and parseResourceFile walks that
 * same layout by the header's count. Driver payloads carry a signature and a zero-ended name.
 * writeFile and readFile move images to and from disk.
 */
#include "fixtures.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/bytes.h"

namespace tov::fixtures {

CONFIGBLOCK demoBlock() {
  CONFIGBLOCK b{};
  auto word = [&b](std::size_t at, uint16_t v) { putLe16(&b[at], v); };
  std::memcpy(&b[cfg::BLOCKSIGNATURE], "TOV", 3);
  b[3] = 0x5A;
  word(cfg::VERSIONMAJOR, VERSIONMAJOR);
  word(cfg::VERSIONMINOR, VERSIONMINOR);
  word(cfg::VERSIONREVISION, VERSIONREVISION);
  word(cfg::PRINTERPORT, 0);
  for (std::size_t i = 0; i < 4; ++i) b[cfg::NORMALATTR + i] = COLOURPRESET[i];
  word(cfg::MEMORYTYPE, 4);
  word(cfg::DISPLAYTYPE, 2);
  // Offsets 20, 22, 28 and 84 have no named field here; each gets its own non-zero word.
  word(20, 0x1234);
  word(22, 0xBEEF);
  word(cfg::MEMORYOVERHEAD, 64);
  word(cfg::COLOURPOSTSCRIPT, 0);
  word(28, 0xA55A);
  word(cfg::PRINTOPTIONS, 0x0105);  // file names and image size on; 0x0100 nobody's bit
  word(cfg::PRINTDITHER, 1);
  word(cfg::PSORIENTATION, 1);
  word(cfg::MACPAINTOPTIONS, 0x0100);
  word(cfg::IFFOPTIONS, 0x8000);
  word(cfg::TIFFOPTIONS, 0x0041);
  word(cfg::EXEOPTIONS, 0x0001);
  word(cfg::EPSOPTIONS, 0x0080);
  word(cfg::GIFOPTIONS, 0x0000);
  word(cfg::TARGAOPTIONS, 0x0002);
  word(cfg::HALFTONEBRIGHTNESS, 128);
  word(cfg::HALFTONECONTRAST, uint16_t(-1));
  word(cfg::DITHERBRIGHTNESS, 100);
  word(cfg::DITHERCONTRAST, 120);
  word(cfg::JPEGQUALITY, 75);
  word(cfg::JPEGREADRGB, 0);
  word(cfg::JPEGDITHER, 1);
  word(cfg::TIFFCOMPRESSION, 2);
  word(cfg::DISPLAYGAMMA, 105);
  word(cfg::UNDERBARS, 1);
  word(cfg::PROMPTDEST, 0);
  word(cfg::CATPORTRAITWIDTH, 128);
  word(cfg::CATPORTRAITDEPTH, 160);
  word(cfg::CATLANDSCAPEWIDTH, 160);
  word(cfg::CATLANDSCAPEDEPTH, 128);
  word(cfg::DITHERCATALOGS, 1);
  word(cfg::CATALOGS3D, 1);
  word(84, 0x7E7E);
  word(cfg::MAXVIEWRES, 2);
  word(cfg::RELAXEDUUE, 0);
  word(cfg::PNGCOMPRESSION, 6);
  word(cfg::PNGCOMMENTS, 1);
  // Four bytes are copied: the three drive letters and the string's zero byte. The path below
  // likewise takes its seven characters and the zero.
  std::memcpy(&b[cfg::DRIVEMAP], "CDE", 4);
  std::memcpy(&b[cfg::APPPATH], "C:\\TOV\\", 8);
  // From index 201 to the block's end each byte is 0xC0 + i % 37; index 201, for example, gives
  // 0xC0 + 16 = 0xD0.
  for (std::size_t i = 201; i < BLOCKSIZE; ++i) b[i] = uint8_t(0xC0 + i % 37);
  return b;
}

Bytes makeExecutable(const CONFIGBLOCK& block, std::size_t tail) {
  Bytes exe(std::size_t(BLOCKOFFSET) + BLOCKSIZE + tail);
  // A fixed-seed linear congruential step, keeping bits 16 to 23 of x, makes equal arguments
  // always give equal files.
  uint32_t x = 0x12345678;
  for (auto& byte : exe) {
    x = x * 1103515245u + 12345u;
    byte = uint8_t(x >> 16);
  }
  // The filler's first two bytes become MZ and the block overwrites it at BLOCKOFFSET; the tail
  // stays filler.
  exe[0] = 'M';
  exe[1] = 'Z';
  std::copy(block.begin(), block.end(), exe.begin() + BLOCKOFFSET);
  return exe;
}

Bytes makeResourceFile(const std::vector<Resource>& resources, std::size_t staleTail, long count) {
  // The header is an 8-byte signature, bytes 8 to 72 patterned as 0x20 + index, and the 16-bit
  // count at 73.
  Bytes file(75);
  std::memcpy(file.data(), "MERORSRC", 8);
  for (std::size_t i = 8; i < 73; ++i) file[i] = uint8_t(0x20 + i);
  putLe16(&file[73], uint16_t(count >= 0 ? count : long(resources.size())));
  for (const Resource& r : resources) {
    // The type is cut or zero-padded to 4 bytes, followed by the number and the data size,
    // little-endian.
    uint8_t entry[10] = {};
    std::copy_n(r.type.data(), std::min<std::size_t>(4, r.type.size()), entry);
    putLe32(entry + 4, r.number);
    putLe16(entry + 8, uint16_t(r.data.size()));
    file.insert(file.end(), entry, entry + 10);
    file.insert(file.end(), r.data.begin(), r.data.end());
  }
  // The pattern runs 0xEE down to 0xE8 and repeats; a reader going by the count never reaches it.
  for (std::size_t i = 0; i < staleTail; ++i) file.push_back(uint8_t(0xEE - i % 7));
  return file;
}

std::vector<Resource> parseResourceFile(const Bytes& file) {
  std::vector<Resource> resources;
  if (file.size() < 75) return resources;
  std::size_t at = 75;
  for (uint16_t i = 0, count = getLe16(&file[73]); i < count; ++i) {
    // The remaining length is measured from at, which only ever advances over bytes already
    // checked, so the subtraction cannot wrap.
    if (file.size() - at < 10) break;
    std::size_t size = getLe16(&file[at + 8]);
    if (file.size() - at - 10 < size) break;
    // The type is read as 4 raw bytes, so a shorter type comes back with its zero padding.
    Resource r{std::string(file.begin() + long(at), file.begin() + long(at) + 4),
               getLe32(&file[at + 4]),
               Bytes(file.begin() + long(at) + 10, file.begin() + long(at + 10 + size))};
    resources.push_back(std::move(r));
    at += 10 + size;
  }
  return resources;
}

Bytes makeDriverData(std::string_view signature, std::size_t nameOffset, std::string_view name,
                     std::size_t size, uint8_t seed) {
  // The buffer grows to fit the name and its zero byte. A 13-character name at offset 102 with
  // size 50, for example, gives 116 bytes.
  Bytes data(std::max(size, nameOffset + name.size() + 1));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(std::size_t(seed) * 31 + i * 7);
  // The name is copied after the signature, so the name wins where the two overlap.
  std::copy_n(signature.data(), std::min<std::size_t>(8, signature.size()), data.data());
  std::memcpy(data.data() + nameOffset, name.data(), name.size());
  data[nameOffset + name.size()] = 0;
  return data;
}

Bytes displayDriver(std::string_view name, std::size_t size, uint8_t seed) {
  return makeDriverData("MERODRV2", 102, name, size, seed);
}

Bytes printerDriver(std::string_view name, std::size_t size, uint8_t seed) {
  return makeDriverData("MEROPRDR", 53, name, size, seed);
}

Bytes scannerDriver(std::string_view name, std::size_t size, uint8_t seed) {
  return makeDriverData("MEROSCAN", 128, name, size, seed);
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that cannot be opened reads as empty, just like an empty file.
  if (!in) return {};
  Bytes bytes(std::size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

}  // namespace tov::fixtures
