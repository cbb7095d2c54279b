/*
 * Builds a PNG file in memory from a palette image. Each row gets a leading filter byte of 0, and
 * all rows are deflated as one zlib stream. After the signature come the header, the palette, the
 * compressed data and the end marker, each wrapped by appendChunk with its length and CRC.
 * writeBytes then saves the bytes.
 */
#include "png.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <string_view>

namespace tov::shot {
namespace {

constexpr std::array<uint8_t, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BITDEPTH = 8;
constexpr uint8_t PALETTECOLOUR = 3;
constexpr uint8_t FILTERNONE = 0;

// PNG numbers are big-endian, unlike everything else this program reads and writes.
void appendBig32(std::vector<uint8_t>& out, uint32_t value) {
  // Shifts 24, 16, 8 and 0 emit the most significant byte first; for example, 640 gives 00 00 02
  // 80.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Length, type, data, and the CRC of type and data.
void appendChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  appendBig32(out, uint32_t(data.size()));
  // The CRC starts at the type, so it covers type and data but not the length already written.
  std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // crc32 with a null buffer returns the starting value that the next call continues from.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, uInt(out.size() - typeAt));
  appendBig32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> encodePng(const IndexedImage& image, std::span<const Rgb> palette) {
  std::vector<uint8_t> header;
  appendBig32(header, uint32_t(image.width));
  appendBig32(header, uint32_t(image.height));
  // Bit depth and colour type, then compression, filter and interlace methods, all 0.
  header.insert(header.end(), {BITDEPTH, PALETTECOLOUR, 0, 0, 0});

  std::vector<uint8_t> colours;
  for (const Rgb& c : palette) colours.insert(colours.end(), {c.red, c.green, c.blue});

  std::vector<uint8_t> rows;
  // Each row has one extra filter byte; a 640x400 image needs 256000 + 400 bytes.
  rows.reserve(image.pixels.size() + std::size_t(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(FILTERNONE);
    auto start = image.pixels.begin() + long(y) * image.width;
    rows.insert(rows.end(), start, start + image.width);
  }
  // compressBound is the worst case. compress2 overwrites packedSize with the real length, which
  // the resize below keeps.
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_BEST_COMPRESSION) !=
      Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> file(SIGNATURE.begin(), SIGNATURE.end());
  appendChunk(file, "IHDR", header);
  appendChunk(file, "PLTE", colours);
  appendChunk(file, "IDAT", packed);
  appendChunk(file, "IEND", {});
  return file;
}

bool writeBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  // close flushes the stream, so a failure to open, write or flush shows in fail().
  return !out.fail();
}

}  // namespace tov::shot
