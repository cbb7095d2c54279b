// Console fonts in the PSF form the Linux console loads (versions 1 and 2): fixed-size
// bitmaps, usually with a table of the Unicode characters each bitmap shows.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tov::shot {

class PsfFont {
 public:
  // Reads a font file, gzip-compressed or plain. On failure `error` says why.
  static std::optional<PsfFont> load(const std::filesystem::path& file, std::string& error);
  static std::optional<PsfFont> parse(std::span<const uint8_t> bytes, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  int glyphCount() const { return glyphCount_; }
  // The bitmap that shows `ch`, or -1 when the font has none. A font without a Unicode
  // table is taken to be in code page 437 order, as the PC's own fonts are.
  int glyphFor(char32_t ch) const;
  bool pixel(int glyph, int x, int y) const;

 private:
  void mapCharacter(char32_t ch, int glyph);

  int width_ = 0;
  int height_ = 0;
  int glyphCount_ = 0;
  std::size_t rowBytes_ = 0;
  std::size_t glyphBytes_ = 0;
  std::vector<uint8_t> bitmaps_;
  bool hasTable_ = false;
  std::unordered_map<char32_t, int> unicode_;
};

}  // namespace tov::shot
