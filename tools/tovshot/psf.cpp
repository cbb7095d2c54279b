/*
 * Reads PSF 1 and PSF 2 console fonts. load inflates the file through zlib's gz reader, which
 * passes plain files through unchanged, and hands the bytes to parse. parse reads the header,
 * copies the glyph bitmaps and, when a Unicode table follows them, maps each single character to
 * the first glyph naming it. glyphFor turns a character into a glyph number, through that map or,
 * for a font without a table, through code page 437 order. pixel then reads one bit of that glyph,
 * with the most significant bit as the leftmost pixel.
 */
#include "psf.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "core/bytes.h"
#include "core/cp437.h"

namespace tov::shot {
namespace {

// A version 1 header is the magic, a mode byte and a byte that gives both the glyph height and the
// bytes per glyph.
constexpr std::array<uint8_t, 2> PSF1MAGIC = {0x36, 0x04};
constexpr uint8_t PSF1MODE512 = 0x01;
constexpr uint8_t PSF1MODEHASTAB = 0x02;
constexpr uint8_t PSF1MODEHASSEQ = 0x04;
constexpr std::size_t PSF1HEADER = 4;
// Version 1 table entries are 16-bit little-endian values. Version 2 entries are UTF-8 bytes with
// single-byte markers instead.
constexpr uint16_t PSF1SEPARATOR = 0xFFFF;
constexpr uint16_t PSF1STARTSEQ = 0xFFFE;

constexpr std::array<uint8_t, 4> PSF2MAGIC = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t PSF2HEADER = 32;
constexpr uint32_t PSF2HASUNICODETABLE = 0x01;
constexpr uint8_t PSF2SEPARATOR = 0xFF;
constexpr uint8_t PSF2STARTSEQ = 0xFE;

// Far beyond any console font; keeps a damaged header from asking for absurd sizes.
constexpr uint32_t MAXSIDE = 256;
constexpr uint32_t MAXGLYPHS = 65536;
// 16 << 20 is 16 MiB.
constexpr std::size_t MAXFILEBYTES = 16u << 20;

// False when `bytes` is shorter than the magic, so a truncated file never matches.
bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// One UTF-8 character at the front of `bytes`; its length, or 0 when it is malformed.
std::size_t decodeUtf8(std::span<const uint8_t> bytes, char32_t& ch) {
  uint8_t lead = bytes[0];
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || length > bytes.size()) return 0;
  ch = length == 1 ? lead : char32_t(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (bytes[i] & 0x3F);
  }
  return length;
}

}  // namespace

std::optional<PsfFont> PsfFont::load(const std::filesystem::path& file, std::string& error) {
  gzFile in = gzopen(file.c_str(), "rb");
  if (in == nullptr) {
    error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 65536> chunk{};
  int got = 0;
  // Reading stops once more than MAXFILEBYTES are held. got is still positive then, so the size
  // check below reports the file as too large.
  while ((got = gzread(in, chunk.data(), unsigned(chunk.size()))) > 0 &&
         bytes.size() <= MAXFILEBYTES)
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  gzclose(in);
  // gzread returns 0 at the end of the data and a negative value on error.
  if (got < 0) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  if (bytes.size() > MAXFILEBYTES) {
    error = file.string() + " is too large for a console font";
    return std::nullopt;
  }
  std::optional<PsfFont> font = parse(bytes, error);
  if (!font) error = file.string() + ": " + error;
  return font;
}

std::optional<PsfFont> PsfFont::parse(std::span<const uint8_t> bytes, std::string& error) {
  PsfFont font;
  std::size_t glyphsAt = 0;
  bool version1 = startsWith(bytes, PSF1MAGIC);
  // A version 1 magic with fewer than 4 bytes falls through to the version 2 test, fails it, and
  // is reported as not a PSF font.
  if (version1 && bytes.size() >= PSF1HEADER) {
    uint8_t mode = bytes[2];
    font.width_ = 8;
    font.height_ = bytes[3];
    font.glyphCount_ = (mode & PSF1MODE512) ? 512 : 256;
    // Either table flag means a Unicode table follows the glyphs.
    font.hasTable_ = (mode & (PSF1MODEHASTAB | PSF1MODEHASSEQ)) != 0;
    glyphsAt = PSF1HEADER;
  } else if (startsWith(bytes, PSF2MAGIC) && bytes.size() >= PSF2HEADER) {
    // All version 2 header fields are little-endian 32-bit values at fixed offsets after the
    // 4-byte magic and the version field.
    uint32_t headerSize = getLe32(&bytes[8]);
    uint32_t flags = getLe32(&bytes[12]);
    uint32_t count = getLe32(&bytes[16]);
    uint32_t glyphBytes = getLe32(&bytes[20]);
    uint32_t height = getLe32(&bytes[24]);
    uint32_t width = getLe32(&bytes[28]);
    // A glyph has to hold `height` rows of whole bytes. For example, width 9 and height 16 need at
    // least 32 bytes per glyph. A height of 0 passes here and is rejected below.
    if (width == 0 || width > MAXSIDE || height > MAXSIDE || count > MAXGLYPHS ||
        headerSize < PSF2HEADER || glyphBytes < height * ((width + 7) / 8)) {
      error = "a PSF 2 header with impossible sizes";
      return std::nullopt;
    }
    font.width_ = int(width);
    font.height_ = int(height);
    font.glyphCount_ = int(count);
    font.hasTable_ = (flags & PSF2HASUNICODETABLE) != 0;
    font.glyphBytes_ = glyphBytes;
    glyphsAt = headerSize;
  } else {
    error = "not a PSF font";
    return std::nullopt;
  }
  if (font.height_ == 0 || font.glyphCount_ == 0) {
    error = "a font without glyphs";
    return std::nullopt;
  }
  // Rows round up to whole bytes: width 8 takes 1 byte, width 9 takes 2.
  font.rowBytes_ = std::size_t(font.width_ + 7) / 8;
  if (version1) font.glyphBytes_ = font.rowBytes_ * std::size_t(font.height_);
  // The table starts right after the last glyph. A version 1 font with 512 glyphs of height 16
  // puts it at 4 + 16 * 512 = 8196.
  std::size_t tableAt = glyphsAt + font.glyphBytes_ * std::size_t(font.glyphCount_);
  if (glyphsAt > bytes.size() || tableAt > bytes.size()) {
    error = "the glyphs run past the end of the file";
    return std::nullopt;
  }
  font.bitmaps_.assign(bytes.begin() + long(glyphsAt), bytes.begin() + long(tableAt));
  if (!font.hasTable_) return font;

  // Each glyph's entry lists the characters it shows, then, after a start marker, the
  // sequences (a letter with combining marks) it shows; only single characters are used.
  std::size_t at = tableAt;
  // A table that ends early leaves the remaining glyphs unmapped instead of failing.
  for (int glyph = 0; glyph < font.glyphCount_ && at < bytes.size(); ++glyph) {
    bool inSequences = false;
    while (at < bytes.size()) {
      if (version1) {
        // A lone trailing byte cannot hold a value and ends the entry.
        if (at + 2 > bytes.size()) break;
        uint16_t value = getLe16(&bytes[at]);
        at += 2;
        if (value == PSF1SEPARATOR) break;
        if (value == PSF1STARTSEQ)
          inSequences = true;
        else if (!inSequences)
          font.mapCharacter(value, glyph);
        continue;
      }
      uint8_t b = bytes[at];
      if (b == PSF2SEPARATOR || b == PSF2STARTSEQ) {
        ++at;
        if (b == PSF2SEPARATOR) break;
        inSequences = true;
        continue;
      }
      char32_t ch = 0;
      std::size_t length = decodeUtf8(bytes.subspan(at), ch);
      // A malformed byte is skipped on its own, so decoding picks up again at the next byte.
      at += length == 0 ? 1 : length;
      if (length > 0 && !inSequences) font.mapCharacter(ch, glyph);
    }
  }
  return font;
}

// The first glyph named for a character wins, as the console does it.
void PsfFont::mapCharacter(char32_t ch, int glyph) { unicode_.emplace(ch, glyph); }

// Without a table, the code page 437 code is the glyph number, but only when the font has that
// many glyphs. A negative code, or a code of glyphCount or more, gives -1.
int PsfFont::glyphFor(char32_t ch) const {
  if (!hasTable_) {
    int code = unicodeToCp437(ch);
    return code >= 0 && code < glyphCount_ ? code : -1;
  }
  auto found = unicode_.find(ch);
  return found == unicode_.end() ? -1 : found->second;
}

// Any glyph or position outside the font reads as unlit. For example, glyph 65 at x 3, y 5 in an
// 8x16 font reads byte 65 * 16 + 5 = 1045 under mask 0x10.
bool PsfFont::pixel(int glyph, int x, int y) const {
  if (glyph < 0 || glyph >= glyphCount_ || x < 0 || x >= width_ || y < 0 || y >= height_)
    return false;
  std::size_t at =
      std::size_t(glyph) * glyphBytes_ + std::size_t(y) * rowBytes_ + std::size_t(x / 8);
  return (bitmaps_[at] & (0x80 >> (x % 8))) != 0;
}

}  // namespace tov::shot
