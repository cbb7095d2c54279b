// The 273-byte configuration block inside TOV.EXE and its one in-memory copy.
// Offsets are part of TOV.EXE's format; every word is little-endian.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tov {

constexpr long BLOCKOFFSET = 218280;  // 0x354A8 from the start of TOV.EXE
constexpr std::size_t BLOCKSIZE = 273;

using CONFIGBLOCK = std::array<uint8_t, BLOCKSIZE>;
extern CONFIGBLOCK THECONFIG;

// Field offsets within the block.
namespace cfg {
constexpr std::size_t BLOCKSIGNATURE = 0;  // "TOV", 3 bytes; byte 3 is never examined
constexpr std::size_t VERSIONMAJOR = 4;
constexpr std::size_t VERSIONMINOR = 6;
constexpr std::size_t VERSIONREVISION = 8;
constexpr std::size_t PRINTERPORT = 10;
constexpr std::size_t NORMALATTR = 12;
constexpr std::size_t INVERSEATTR = 13;
constexpr std::size_t BRIGHTATTR = 14;
constexpr std::size_t DIMATTR = 15;
constexpr std::size_t MEMORYTYPE = 16;
constexpr std::size_t DISPLAYTYPE = 18;
constexpr std::size_t MEMORYOVERHEAD = 24;
constexpr std::size_t COLOURPOSTSCRIPT = 26;
constexpr std::size_t PRINTOPTIONS = 30;
constexpr std::size_t PRINTDITHER = 32;
constexpr std::size_t PSORIENTATION = 34;
constexpr std::size_t MACPAINTOPTIONS = 36;
constexpr std::size_t IFFOPTIONS = 38;
constexpr std::size_t TIFFOPTIONS = 40;
constexpr std::size_t EXEOPTIONS = 42;
constexpr std::size_t EPSOPTIONS = 44;
constexpr std::size_t GIFOPTIONS = 46;
constexpr std::size_t TARGAOPTIONS = 48;
constexpr std::size_t HALFTONEBRIGHTNESS = 50;
constexpr std::size_t HALFTONECONTRAST = 52;
constexpr std::size_t DITHERBRIGHTNESS = 54;
constexpr std::size_t DITHERCONTRAST = 56;
constexpr std::size_t JPEGQUALITY = 58;
constexpr std::size_t JPEGREADRGB = 60;
constexpr std::size_t JPEGDITHER = 62;
constexpr std::size_t TIFFCOMPRESSION = 64;
constexpr std::size_t DISPLAYGAMMA = 66;
constexpr std::size_t UNDERBARS = 68;
constexpr std::size_t PROMPTDEST = 70;
constexpr std::size_t CATPORTRAITWIDTH = 72;
constexpr std::size_t CATPORTRAITDEPTH = 74;
constexpr std::size_t CATLANDSCAPEWIDTH = 76;
constexpr std::size_t CATLANDSCAPEDEPTH = 78;
constexpr std::size_t DITHERCATALOGS = 80;
constexpr std::size_t CATALOGS3D = 82;
constexpr std::size_t MAXVIEWRES = 86;
constexpr std::size_t RELAXEDUUE = 88;
constexpr std::size_t PNGCOMPRESSION = 90;
constexpr std::size_t PNGCOMMENTS = 92;
constexpr std::size_t DRIVEMAP = 94;  // 27 bytes: 26 characters and a NUL
constexpr std::size_t DRIVEMAPSIZE = 27;
constexpr std::size_t APPPATH = 121;  // 80 bytes, NUL-terminated, ends in a backslash
constexpr std::size_t APPPATHSIZE = 80;
}  // namespace cfg

constexpr uint16_t VERSIONMAJOR = 7;
constexpr uint16_t VERSIONMINOR = 0;
constexpr uint16_t VERSIONREVISION = 102;

// The two named sets of the four screen attributes, in block order
// (normal, inverse, bright, dim).
constexpr std::array<uint8_t, 4> COLOURPRESET = {0x1E, 0x71, 0x1F, 0x1B};
constexpr std::array<uint8_t, 4> MONOPRESET = {0x07, 0x70, 0x0F, 0x01};

uint16_t configWord(std::size_t offset);
void setConfigWord(std::size_t offset, uint16_t value);
inline int16_t configSigned(std::size_t offset) { return int16_t(configWord(offset)); }

// Opens an existing file for reading and writing, as the run opens TOV.EXE; null for a
// missing file, something other than a regular file, or a read-only one.
std::FILE* openForUpdate(const char* name);

// Reads the block at its offset. The bytes a short file lacks stay zero, which
// checkBlock then turns away.
void readBlock(std::FILE* exe, CONFIGBLOCK& block);

// Writes `block` back at its offset and closes the stream. True only when every byte
// reached the file: the stream is flushed and closed before the outcome is known.
bool writeBlockBack(std::FILE* exe, const CONFIGBLOCK& block);

enum class BlockCheck { Valid, NoSignature, WrongVersion };
BlockCheck checkBlock(const CONFIGBLOCK& block);

}  // namespace tov
