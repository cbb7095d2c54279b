// PNG files of palette images, written with zlib's deflate and CRC and nothing else.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tov::shot {

struct Rgb {
  uint8_t red, green, blue;
};

// Palette indices, row by row from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  IndexedImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0) {}
  uint8_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  uint8_t at(int x, int y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

// The whole file: 8-bit palette colour, no interlace, every row unfiltered (the rows are
// long runs of equal bytes, which deflate packs well as they are). Empty when zlib cannot
// get the memory it needs.
std::vector<uint8_t> encodePng(const IndexedImage& image, std::span<const Rgb> palette);

bool writeBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace tov::shot
