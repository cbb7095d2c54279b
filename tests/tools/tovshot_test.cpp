// tovshot: PNG files that decoders accept, cells in their attribute's colours, glyphs found
// by Unicode in PSF fonts, and key scripts that land on the screens they are meant to show.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "harness.h"
#include "pictures.h"
#include "png.h"
#include "psf.h"
#include "render.h"

namespace tov::test {
namespace {

using fixtures::Bytes;
using shot::IndexedImage;
using shot::PsfFont;

// ---- Font files made here -------------------------------------------------------------

// One glyph of a font 8 pixels wide: a byte per pixel row, the leftmost pixel in bit 7.
using Rows8 = std::vector<uint8_t>;

// Every row of the glyph is the same byte; 0xF0, for example, inks pixels 0 to 3 of each row and
// 0x18 pixels 3 and 4.
Rows8 filled(int height, uint8_t row) { return Rows8(std::size_t(height), row); }

// The PSF headers hold little-endian 32-bit fields, written here by growing the buffer four bytes
// and filling them in place.
void appendLe32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  putLe32(&b[b.size() - 4], v);
}

// A version 2 font, 8 pixels wide. `table` holds each glyph's Unicode entry as raw bytes
// (UTF-8, with 0xFE before sequences); none at all means a font without a table.
Bytes psf2(int height, const std::vector<Rows8>& glyphs, const std::vector<std::string>& table) {
  // After the four magic bytes come seven 32-bit fields: version 0, header size 32, flags (1 when
  // there is a table), glyph count, bytes per glyph, height and width. With 8 pixels a row is one
  // byte, so bytes per glyph equal the height. The fields sit at offsets 4 to 28, which the
  // withLe32 cases below patch.
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  for (uint32_t v : {0u, 32u, table.empty() ? 0u : 1u, uint32_t(glyphs.size()), uint32_t(height),
                     uint32_t(height), 8u})
    appendLe32(b, v);
  for (const Rows8& g : glyphs) b.insert(b.end(), g.begin(), g.end());
  for (const std::string& entry : table) {
    b.insert(b.end(), entry.begin(), entry.end());
    // 0xFF ends each glyph's entry; it never occurs in UTF-8, so it cannot be read as part of a
    // character.
    b.push_back(0xFF);
  }
  return b;
}

// A version 1 font of 256 glyphs. `table` holds the first glyphs' 16-bit Unicode values,
// 0xFFFE before sequences; none at all means a font without a table.
Bytes psf1(int height, const std::vector<Rows8>& glyphs,
           const std::vector<std::vector<uint16_t>>& table) {
  // Two magic bytes, then a mode byte whose 0x02 bit says a table follows, then bytes per glyph,
  // which is the height; the count of 256 glyphs is implied, and glyphs not given are blank.
  Bytes b = {0x36, 0x04, uint8_t(table.empty() ? 0x00 : 0x02), uint8_t(height)};
  for (std::size_t i = 0; i < 256; ++i) {
    Rows8 g = i < glyphs.size() ? glyphs[i] : filled(height, 0);
    b.insert(b.end(), g.begin(), g.end());
  }
  // When there is a table every glyph gets an entry, each closed by 0xFFFF and written low byte
  // first; a glyph past the given entries gets the terminator alone.
  for (std::size_t i = 0; i < 256 && !table.empty(); ++i) {
    std::vector<uint16_t> entry = i < table.size() ? table[i] : std::vector<uint16_t>{};
    entry.push_back(0xFFFF);
    for (uint16_t v : entry) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
  }
  return b;
}

void writeGzip(const std::filesystem::path& file, const Bytes& bytes) {
  // Writing with zlib's gzip writer makes loading inflate the file; gzclose is checked because it
  // writes the final block and trailer.
  gzFile out = gzopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
  ASSERT_EQ(gzclose(out), Z_OK);
}

PsfFont parsed(const Bytes& bytes) {
  // A refused font becomes an exception carrying the parser's message, so a broken fixture fails
  // the test that builds it with a reason.
  std::string error;
  std::optional<PsfFont> font = PsfFont::parse(bytes, error);
  if (!font) throw std::runtime_error(error);
  return std::move(*font);
}

// ---- PNG ------------------------------------------------------------------------------

struct Chunk {
  std::string type;
  Bytes data;
};

uint32_t big32(const uint8_t* p) {
  // PNG stores its lengths and CRCs most significant byte first.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Splits a PNG file into chunks, checking the signature and every CRC on the way.
std::vector<Chunk> readChunks(const Bytes& png) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() >= 8 && std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, 12 + length bytes in
  // all. The CRC covers type and data but not the length, hence the start at + 4 and the span 4 +
  // length. A chunk whose length runs past the end stops the loop, and the check after it reports
  // the leftover bytes.
  while (at + 12 <= png.size()) {
    uint32_t length = big32(&png[at]);
    if (at + 12 + length > png.size()) break;
    Chunk c{std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
            Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))};
    uint32_t crc = uint32_t(crc32(0, &png[at + 4], uInt(4 + length)));
    EXPECT_EQ(big32(&png[at + 8 + length]), crc) << "CRC of " << c.type;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
  return chunks;
}

TEST(PngWriter, WritesAPaletteImageThatInflatesToItsRows) {
  // Pixel (x, y) is (x + y) % 3, so every palette entry is used and rows differ: row 0 reads 0 1 2
  // 0 1.
  IndexedImage image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.at(x, y) = uint8_t((x + y) % 3);
  const std::array<shot::Rgb, 3> palette = {{{1, 2, 3}, {0xAA, 0x55, 0}, {0xFF, 0xFF, 0xFF}}};

  std::vector<Chunk> chunks = readChunks(shot::encodePng(image, palette));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[3].type, "IEND");
  EXPECT_TRUE(chunks[3].data.empty());

  const Bytes& ihdr = chunks[0].data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(big32(&ihdr[0]), 5u);
  EXPECT_EQ(big32(&ihdr[4]), 3u);
  EXPECT_EQ(Bytes(ihdr.begin() + 8, ihdr.end()), (Bytes{8, 3, 0, 0, 0}));  // 8-bit palette
  EXPECT_EQ(chunks[1].data, (Bytes{1, 2, 3, 0xAA, 0x55, 0, 0xFF, 0xFF, 0xFF}));

  // Every row is its filter byte (none) and then its pixels.
  Bytes expected;
  for (int y = 0; y < 3; ++y) {
    expected.push_back(0);
    for (int x = 0; x < 5; ++x) expected.push_back(image.at(x, y));
  }
  // Three rows of a filter byte and five pixels give 18 bytes; the 16 spare bytes let a slightly
  // longer stream inflate and fail the comparison with its contents shown, where a tight buffer
  // would only return Z_BUF_ERROR.
  Bytes rows(expected.size() + 16);
  uLongf rowsSize = uLongf(rows.size());
  const Bytes& idat = chunks[2].data;
  ASSERT_EQ(uncompress(rows.data(), &rowsSize, idat.data(), uLong(idat.size())), Z_OK);
  rows.resize(rowsSize);
  EXPECT_EQ(rows, expected);
}

// ---- PSF fonts ------------------------------------------------------------------------

TEST(PsfFont, FindsGlyphsByUnicodeInAGzippedVersion2Font) {
  TempDir dir;
  // Glyph 1 shows A and Á; glyph 2 shows │ (three bytes of UTF-8); glyph 3 is named only
  // in a sequence, which does not make it the glyph for its first character.
  Bytes font = psf2(16, {filled(16, 0), filled(16, 0xF0), filled(16, 0x18), filled(16, 0xFF)},
                    {"", "A\xC3\x81", "\xE2\x94\x82",
                     "\xFE"
                     "B\xCC\x81"});
  writeGzip(dir / "t.psf.gz", font);
  std::string error;
  std::optional<PsfFont> loaded = PsfFont::load(dir / "t.psf.gz", error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->width(), 8);
  EXPECT_EQ(loaded->height(), 16);
  EXPECT_EQ(loaded->glyphFor(U'A'), 1);
  EXPECT_EQ(loaded->glyphFor(U'\u00C1'), 1);
  EXPECT_EQ(loaded->glyphFor(U'\u2502'), 2);
  EXPECT_EQ(loaded->glyphFor(U'B'), -1);
  EXPECT_EQ(loaded->glyphFor(U'Z'), -1);
  // Glyph 1 is 0xF0 in every row, so x 3 is inked and x 4 is not; glyph 2 is 0x18, inking x 3 and
  // 4 but not x 2.
  EXPECT_TRUE(loaded->pixel(1, 3, 9));
  EXPECT_FALSE(loaded->pixel(1, 4, 9));
  EXPECT_TRUE(loaded->pixel(2, 4, 0));
  EXPECT_FALSE(loaded->pixel(2, 2, 0));
}

TEST(PsfFont, ReadsAPlainVersion1FontWithItsTable) {
  TempDir dir;
  std::vector<Rows8> glyphs(256, filled(14, 0));
  glyphs[0xB3] = filled(14, 0x18);
  Bytes font = psf1(14, glyphs, {{}, {0x263A, 0xFFFE, 0x0041, 0x0300}, {0x0041}});
  fixtures::writeFile(dir / "t.psf", font);
  std::string error;
  std::optional<PsfFont> loaded = PsfFont::load(dir / "t.psf", error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->height(), 14);
  EXPECT_EQ(loaded->glyphCount(), 256);
  EXPECT_EQ(loaded->glyphFor(U'\u263A'), 1);
  EXPECT_EQ(loaded->glyphFor(U'A'), 2);  // glyph 1 names A only in a sequence
  // Glyph 0xB3 has rows but no table entry, and with a table present no code page 437 order
  // applies, so U+2502 finds nothing.
  EXPECT_EQ(loaded->glyphFor(U'\u2502'), -1);
}

TEST(PsfFont, WithoutATableGlyphsStandInCodePage437Order) {
  std::vector<Rows8> glyphs(256, filled(16, 0));
  // Without a table the glyph index is the code page 437 code of the character: │ is 0xB3 and A is
  // 0x41, while a character outside that page finds nothing.
  PsfFont font = parsed(psf2(16, glyphs, {}));
  EXPECT_EQ(font.glyphFor(U'\u2502'), 0xB3);
  EXPECT_EQ(font.glyphFor(U'A'), 0x41);
  EXPECT_EQ(font.glyphFor(U'\u4E00'), -1);
}

struct BadFont {
  const char* what;
  Bytes bytes;
};

Bytes withLe32(Bytes b, std::size_t at, uint32_t v) {
  // The bytes come by value, so only the copy is patched and GOODPSF2 stays intact for the other
  // cases.
  putLe32(&b[at], v);
  return b;
}

// Two glyphs of 16 bytes after a 32-byte header, 64 bytes in all; offsets 8, 16, 20 and 28 hold
// header size, glyph count, bytes per glyph and width.
const Bytes GOODPSF2 = psf2(16, {filled(16, 0), filled(16, 1)}, {});

class RefusedFont : public testing::TestWithParam<BadFont> {};

TEST_P(RefusedFont, IsNotAFont) {
  std::string error;
  EXPECT_FALSE(PsfFont::parse(GetParam().bytes, error));
  EXPECT_FALSE(error.empty());
}

// Worked numbers: the version 1 file needs 256 × 16 glyph bytes and has three; 20 bytes cannot
// hold the 32-byte header; 63 of 64 bytes leave the last glyph short; 15 bytes per glyph cannot
// hold 16 one-byte rows; and 0xFFFFFFFF glyphs of 16 bytes come to more than 32 bits can count.
INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedFont,
    testing::Values(
        BadFont{"empty", {}}, BadFont{"other magic", Bytes(64, 0x36)},
        BadFont{"version 1 glyphs cut short", Bytes{0x36, 0x04, 0x00, 0x10, 0, 0, 0}},
        BadFont{"version 1 of zero height", psf1(0, {}, {})},
        BadFont{"version 2 header cut short", Bytes(GOODPSF2.begin(), GOODPSF2.begin() + 20)},
        BadFont{"version 2 glyphs cut short", Bytes(GOODPSF2.begin(), GOODPSF2.end() - 1)},
        BadFont{"version 2 of zero width", withLe32(GOODPSF2, 28, 0)},
        BadFont{"version 2 glyph smaller than its rows", withLe32(GOODPSF2, 20, 15)},
        BadFont{"version 2 header past the file", withLe32(GOODPSF2, 8, 0x7FFFFFF0)},
        BadFont{"version 2 with absurd glyph count", withLe32(GOODPSF2, 16, 0xFFFFFFFF)}),
    [](const testing::TestParamInfo<BadFont>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so every other character of the
      // description becomes '_'.
      for (char c : std::string(info.param.what)) name += std::isalnum(uint8_t(c)) ? c : '_';
      return name;
    });

TEST(PsfFont, AMissingFileSaysSo) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(PsfFont::load(dir / "none.psf.gz", error));
  EXPECT_NE(error.find("none.psf.gz"), std::string::npos) << error;
}

// ---- Rendering ------------------------------------------------------------------------

// Glyph 1 (A) inks the left half of the cell, glyph 2 (█) all of it, glyph 3 is ◀.
PsfFont testFont() {
  // Glyph 0 is the space and blank; glyph 3 is 0x81, inking only x 0 and x 7.
  return parsed(psf2(16, {filled(16, 0), filled(16, 0xF0), filled(16, 0xFF), filled(16, 0x81)},
                     {" ", "A", "\xE2\x96\x88", "\xE2\x97\x80"}));
}

Frame blankFrame() {
  Frame f;
  // Cells are pairs of a character code and an attribute; 0x07 is ink 7 on paper 0, so a blank
  // cell is all colour 0.
  for (std::size_t i = 0; i < f.cells.size(); i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = 0x07;
  }
  f.cursor.visible = false;
  return f;
}

void putCell(Frame& f, int column, int row, uint8_t code, uint8_t attribute) {
  std::size_t at = cellOffset(column, row);
  f.cells[at] = code;
  f.cells[at + 1] = attribute;
}

// The colour of pixel (x, y) of the cell at a 1-based column and row.
uint8_t cellPixel(const IndexedImage& image, int column, int row, int x, int y) {
  // Column 80, row 25, for example, starts at pixel x 632 and y 384.
  return image.at((column - 1) * shot::CELLWIDTH + x, (row - 1) * shot::CELLHEIGHT + y);
}

TEST(RenderFrame, IsAScreenOfEightBySixteenCells) {
  PsfFont font = testFont();
  IndexedImage image = shot::renderFrame(blankFrame(), std::span(&font, 1));
  // 80 columns of 8 pixels and 25 rows of 16 give 640 by 400.
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
}

struct AttributeCase {
  uint8_t attribute;
  uint8_t ink, paper;
};

class CellColours : public testing::TestWithParam<AttributeCase> {};

TEST_P(CellColours, InkAndPaperComeFromTheAttribute) {
  PsfFont font = testFont();
  Frame f = blankFrame();
  putCell(f, 80, 25, 'A', GetParam().attribute);
  IndexedImage image = shot::renderFrame(f, std::span(&font, 1));
  for (int y = 0; y < shot::CELLHEIGHT; ++y) {
    for (int x = 0; x < shot::CELLWIDTH; ++x)
      ASSERT_EQ(cellPixel(image, 80, 25, x, y), x < 4 ? GetParam().ink : GetParam().paper)
          << "x " << x << " y " << y;
  }
  EXPECT_EQ(cellPixel(image, 79, 25, 0, 0), 0);  // the neighbour keeps its own colours
}

// The low four bits choose the ink and bits 4 to 6 the paper; bit 7 is blink and is ignored, so
// 0x9E paints like 0x1E and 0xF8 gets paper 7, not 15.
INSTANTIATE_TEST_SUITE_P(Attributes, CellColours,
                         testing::Values(AttributeCase{0x07, 7, 0}, AttributeCase{0x70, 0, 7},
                                         AttributeCase{0x1E, 14, 1}, AttributeCase{0x4F, 15, 4},
                                         AttributeCase{0x9E, 14, 1},  // blink drawn steady
                                         AttributeCase{0xF8, 8, 7}));

TEST(RenderFrame, TakesAGlyphFromTheFirstFontThatHasIt) {
  PsfFont first = testFont();
  // The second font has a glyph for Z and another for A, which must not be used.
  PsfFont second = parsed(psf2(16, {filled(16, 0x0F), filled(16, 0x01)}, {"Z", "A"}));
  std::vector<PsfFont> fonts = {first, second};
  Frame f = blankFrame();
  putCell(f, 1, 1, 'A', 0x07);
  putCell(f, 2, 1, 'Z', 0x07);
  putCell(f, 3, 1, 0x11, 0x07);  // ◄, which the fonts call ◀
  putCell(f, 4, 1, 0xDB, 0x07);  // █
  IndexedImage image = shot::renderFrame(f, fonts);
  // Reading pixel row 8: A from the first font inks x 0 but not x 7; Z, only in the second, is
  // 0x0F and inks x 7 but not x 0; ◀ is 0x81, inked at both ends and not at x 3.
  EXPECT_EQ(cellPixel(image, 1, 1, 0, 8), 7);
  EXPECT_EQ(cellPixel(image, 1, 1, 7, 8), 0);
  EXPECT_EQ(cellPixel(image, 2, 1, 0, 8), 0);
  EXPECT_EQ(cellPixel(image, 2, 1, 7, 8), 7);
  EXPECT_EQ(cellPixel(image, 3, 1, 0, 8), 7);
  EXPECT_EQ(cellPixel(image, 3, 1, 3, 8), 0);
  EXPECT_EQ(cellPixel(image, 3, 1, 7, 8), 7);
  EXPECT_EQ(cellPixel(image, 4, 1, 4, 15), 7);
}

TEST(RenderFrame, AGlyphNoFontHasIsASmallBox) {
  PsfFont font = testFont();
  Frame f = blankFrame();
  putCell(f, 5, 5, 'Q', 0x1E);
  IndexedImage image = shot::renderFrame(f, std::span(&font, 1));
  // 0x1E gives ink 14 on paper 1; the box is inset from the cell's edges and hollow, so the
  // corners and centre stay paper.
  int ink = 0;
  for (int y = 0; y < shot::CELLHEIGHT; ++y)
    for (int x = 0; x < shot::CELLWIDTH; ++x) ink += cellPixel(image, 5, 5, x, y) == 14;
  EXPECT_GT(ink, 10);
  EXPECT_EQ(cellPixel(image, 5, 5, 0, 0), 1);
  EXPECT_EQ(cellPixel(image, 5, 5, 7, 15), 1);
  EXPECT_EQ(cellPixel(image, 5, 5, 3, 8), 1);  // hollow
}

TEST(RenderFrame, AFontOfAnotherSizeIsScaledToTheCell) {
  // An 8-row font is doubled to 16: the top source row 0xFF fills pixel rows 0 and 1, row 2 is
  // blank, and the bottom row 0x01 inks only x 7 of pixel row 15.
  std::vector<Rows8> glyphs(256, filled(8, 0));
  glyphs['A'] = Rows8{0xFF, 0, 0, 0, 0, 0, 0, 0x01};
  PsfFont small = parsed(psf1(8, glyphs, {}));
  Frame f = blankFrame();
  putCell(f, 1, 1, 'A', 0x07);
  IndexedImage image = shot::renderFrame(f, std::span(&small, 1));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(cellPixel(image, 1, 1, x, 0), 7);
    EXPECT_EQ(cellPixel(image, 1, 1, x, 1), 7);
    EXPECT_EQ(cellPixel(image, 1, 1, x, 2), 0);
  }
  EXPECT_EQ(cellPixel(image, 1, 1, 7, 15), 7);
  EXPECT_EQ(cellPixel(image, 1, 1, 6, 15), 0);
}

struct CursorCase {
  bool visible;
  CursorShape shape;
  int firstRow, lastRow;  // pixel rows of the cell it fills; none when first > last
};

class Cursor : public testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, FillsItsRowsOfTheCellInTheInkColour) {
  PsfFont font = testFont();
  Frame f = blankFrame();
  // Attribute 0x1A gives ink 10 and paper 1, the two colours the rows are checked against.
  putCell(f, 40, 12, ' ', 0x1A);
  f.cursor = {40, 12, GetParam().visible, GetParam().shape};
  IndexedImage image = shot::renderFrame(f, std::span(&font, 1));
  for (int y = 0; y < shot::CELLHEIGHT; ++y) {
    bool cursorRow = y >= GetParam().firstRow && y <= GetParam().lastRow;
    for (int x = 0; x < shot::CELLWIDTH; ++x)
      ASSERT_EQ(cellPixel(image, 40, 12, x, y), cursorRow ? 10 : 1) << "x " << x << " y " << y;
  }
}

// The invisible case uses the empty range 1 to 0, so every row must stay paper.
INSTANTIATE_TEST_SUITE_P(Shapes, Cursor,
                         testing::Values(CursorCase{true, CursorShape::Small, 13, 14},
                                         CursorCase{true, CursorShape::Big, 6, 15},
                                         CursorCase{false, CursorShape::Big, 1, 0}));

// ---- The README's pictures ------------------------------------------------------------

const shot::Picture& picture(const std::string& file) {
  // An unknown file name throws, which fails the test that asked for it.
  for (const shot::Picture& p : shot::readmePictures())
    if (p.file == file) return p;
  throw std::runtime_error("no picture " + file);
}

bool showsText(const Frame& f, const std::string& text) {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= SCREENROWS; ++row)
    if (f.row(row).find(text) != std::string::npos) return true;
  return false;
}

struct Landmark {
  const char* file;
  const char* text;    // somewhere on the screen
  int highlightedRow;  // a row whose column 4 is in the highlight attribute, or 0
  bool cursorVisible;
};

class ReadmePicture : public testing::TestWithParam<Landmark> {};

TEST_P(ReadmePicture, ScriptLandsOnItsScreenAndLeavesTheInstaller) {
  std::string error;
  std::optional<Frame> frame = shot::capture(picture(GetParam().file), error);
  ASSERT_TRUE(frame) << error;
  EXPECT_TRUE(showsText(*frame, GetParam().text)) << GetParam().text;
  if (GetParam().highlightedRow > 0) {
    EXPECT_EQ(frame->attr(4, GetParam().highlightedRow), ATTRINVERSE);
  }
  EXPECT_EQ(frame->cursor.visible, GetParam().cursorVisible);
}

// The linedit text includes the trailing underscore, and it is the one screen expected to keep the
// cursor visible.
const std::vector<Landmark> LANDMARKS = {
    {"menu.png", " F5: SCANNER DRIVERS", 0, false},
    {"runtime.png", "Colour PostScript printing:", 7, false},
    {"colours.png", "F5 to change the background colour", 0, false},
    {"linedit.png", "Memory overhead (Kbytes): 64_", 0, true},
    {"formats.png", "FORMAT/PROCESS DEFAULTS", 2, false},
    {"display.png", "Kestrel Prism 16", 0, false},
    {"printers.png", "Pressmark Laser 6", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Screens, ReadmePicture, testing::ValuesIn(LANDMARKS),
                         [](const testing::TestParamInfo<Landmark>& info) {
                           // The parameter name is the file name up to its first dot, such as
                           // "menu" for menu.png.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(ReadmePictures, EveryPictureIsChecked) {
  // A picture added to the README list without a landmark fails here.
  for (const shot::Picture& p : shot::readmePictures())
    EXPECT_TRUE(std::any_of(LANDMARKS.begin(), LANDMARKS.end(), [&](const Landmark& l) {
      return p.file == l.file;
    })) << p.file;
}

TEST(ReadmePictures, TheColourSamplesShowTheChangedColours) {
  std::string error;
  std::optional<Frame> frame = shot::capture(picture("colours.png"), error);
  ASSERT_TRUE(frame) << error;
  // 0xDA is the code page 437 top-left box corner; 0x2E is ink 14 on paper 2 and 0x2C ink 12 on
  // paper 2.
  EXPECT_EQ(frame->text(15, 5, 1), "\xDA");
  EXPECT_EQ(frame->attr(17, 6), 0x2E);  // normal text, background one step on
  EXPECT_EQ(frame->attr(17, 9), 0x2C);  // dim text, foreground one step on too
}

TEST(ReadmePictures, AScriptThatDoesNotEndTheRunIsRefused) {
  std::string error;
  // The first script's keys run out while the installer is still running; in the second the first
  // F9 ends the run and another F9 is still waiting.
  EXPECT_FALSE(shot::capture({"x.png", {key::F1}, {key::Down}}, error));
  EXPECT_NE(error.find("more keys"), std::string::npos) << error;
  EXPECT_FALSE(shot::capture({"x.png", {}, {key::F9, key::F9}}, error));
  EXPECT_NE(error.find("ended before"), std::string::npos) << error;
}

}  // namespace
}  // namespace tov::test
