// A frame of the text screen as the PC's colour adapter shows it: 80 x 25 cells of 8 x 16
// pixels in the 16 standard colours, glyphs from a console font, and the cursor.
#pragma once
#include <array>
#include <span>

#include "png.h"
#include "psf.h"
#include "screen/headless.h"

namespace tov::shot {

constexpr int CELLWIDTH = 8;
constexpr int CELLHEIGHT = 16;

// Indexed by the colour numbers of a text attribute: 0 black, 1 blue ... 15 white.
constexpr std::array<Rgb, 16> PCPALETTE = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Blinking text (attribute bit 7) is drawn steady. Each character takes its glyph from the
// first font that has one, or one that has a look-alike (most console fonts name the PC's
// ◄ and ► as ◀ and ▶); a glyph none of them has shows as a small box. A font of
// another size is scaled to the cell.
IndexedImage renderFrame(const Frame& frame, std::span<const PsfFont> fonts);

}  // namespace tov::shot
