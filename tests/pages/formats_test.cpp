// The format/process defaults page: every kind of field and its edge values.
#include <gtest/gtest.h>

#include "pagetest.h"

namespace tov::test {
namespace {

using key::Enter;

// Each row gives a name, the field index, the word stored, the keys, the word expected, the text
// shown and whether the bell rang. Cycling fields step upward and wrap: TIFF compression goes 4 to
// 0, and any value above 4 also goes to 0, while -3 only climbs to -2 and shows nothing. Bit
// fields flip one bit and keep the rest, so 0xF000 becomes 0xD000. In the entry rows, an
// out-of-range number rings and keeps the old word. Text such as "abc" stores 0 where 0 is in
// range (JPEG quality) and rings where it is not (portrait width, 96 to 192 or -1).
const FieldCase FORMAT_CASES[] = {
    {"macpaint_on", 0, W(0x0100), {Enter}, W(0x0101), " YES"},
    {"macpaint_off", 0, W(0x0101), {Enter}, W(0x0100), " NO "},
    {"iff_clear_bit_is_yes", 1, W(0x8000), {}, W(0x8000), " YES"},
    {"iff_set_bit_is_no", 1, W(0x8000), {Enter}, W(0x8001), " NO "},
    {"eps_off", 2, W(0x0080), {Enter}, W(0x0000), " NO "},
    {"tiff_compression_0_to_1", 3, W(0), {Enter}, W(1), " PBITS PBITS NONE"},
    {"tiff_compression_4_to_0", 3, W(4), {Enter}, W(0), " NONE NONE NONE  "},
    {"tiff_compression_five_steps_round", 3, W(2), repeat(Enter, 5), W(2), " LZW LZW NONE    "},
    {"tiff_compression_above_4_to_0", 3, W(7), {Enter}, W(0), " NONE NONE NONE  "},
    {"tiff_compression_negative_shows_nothing", 3, W(-3), {Enter}, W(-2), ""},
    {"tiff_expansion_leaves_grey_bit", 4, W(0x0049), {Enter}, W(0x0009), " NO "},
    {"tiff_grey_leaves_expansion_bit", 5, W(0x0041), {Enter}, W(0x0049), " GREY SCALE "},
    {"tiff_colour", 5, W(0x0049), {Enter}, W(0x0041), " COLOUR     "},
    {"exe_clear_bit_is_yes", 6, W(0x0001), {}, W(0x0001), " YES"},
    {"exe_set_bit_is_no", 6, W(0x0001), {Enter}, W(0x0011), " NO "},
    {"gif_87a", 7, W(0x0000), {Enter}, W(0x1000), " GIF87a"},
    {"gif_89a", 7, W(0x1001), {Enter}, W(0x0001), " GIF89a"},
    {"targa_16", 8, W(0x0002), {Enter}, W(0x2002), " 16"},
    {"targa_24", 8, W(0xF000), {Enter}, W(0xD000), " 24"},
    {"halftone_brightness_256", 9, W(128), entry("256"), W(256), " 256"},
    {"halftone_contrast_257_rings", 10, W(-1), entry("257"), W(-1), " -1", true},
    {"jpeg_quality_0", 11, W(75), entry("0"), W(0), " 0"},
    {"jpeg_quality_256", 11, W(75), entry("256"), W(256), " 256"},
    {"jpeg_quality_minus_1", 11, W(75), entry("-1"), W(-1), " -1"},
    {"jpeg_quality_257_rings", 11, W(75), entry("257"), W(75), " 75", true},
    {"jpeg_quality_minus_2_rings", 11, W(75), entry("-2"), W(75), " 75", true},
    {"jpeg_quality_abc_stores_0", 11, W(75), entry("abc"), W(0), " 0"},
    {"jpeg_dither_2_to_3_still_yes", 12, W(2), {Enter}, W(3), " YES"},
    {"jpeg_dither_3_to_2", 12, W(3), {Enter}, W(2), " YES"},
    {"jpeg_read_rgb_0_to_1", 13, W(0), {Enter}, W(1), " YES"},
    {"landscape_width_96", 14, W(160), entry("96"), W(96), " 96"},
    {"landscape_depth_192", 15, W(128), entry("192"), W(192), " 192"},
    {"portrait_width_96", 16, W(128), entry("96"), W(96), " 96"},
    {"portrait_width_192", 16, W(128), entry("192"), W(192), " 192"},
    {"portrait_width_minus_1", 16, W(128), entry("-1"), W(-1), " -1"},
    {"portrait_width_95_rings", 16, W(128), entry("95"), W(128), " 128", true},
    {"portrait_width_193_rings", 16, W(128), entry("193"), W(128), " 128", true},
    {"portrait_width_abc_rings", 16, W(128), entry("abc"), W(128), " 128", true},
    {"portrait_depth_empty_keeps", 17, W(160), entry(""), W(160), " 160"},
    {"dither_catalogs_0_to_1", 18, W(0), {Enter}, W(1), " COLOUR BAYER    "},
    {"dither_catalogs_2_to_0", 18, W(2), {Enter}, W(0), " NONE            "},
    {"dither_catalogs_three_steps_round", 18, W(1), repeat(Enter, 3), W(1), " COLOUR BAYER    "},
    {"dither_catalogs_5_to_0", 18, W(5), {Enter}, W(0), " NONE            "},
    {"dither_catalogs_outside_shows_nothing", 18, W(5), {}, W(5), ""},
    {"catalogs_3d_1_to_0", 19, W(1), {Enter}, W(0), " NO "},
    {"relaxed_uue_0_to_1", 20, W(0), {Enter}, W(1), " YES"},
    {"png_compression_1", 21, W(6), entry("1"), W(1), " 1"},
    {"png_compression_9", 21, W(6), entry("9"), W(9), " 9"},
    {"png_compression_minus_1", 21, W(6), entry("-1"), W(-1), " -1"},
    {"png_compression_0_rings", 21, W(6), entry("0"), W(6), " 6", true},
    {"png_compression_10_rings", 21, W(6), entry("10"), W(6), " 6", true},
    {"png_comments_1_to_0", 22, W(1), {Enter}, W(0), " NO "},
};

// The fixture has no state; each instance receives one row of FORMAT_CASES.
class FormatField : public testing::TestWithParam<FieldCase> {};

// The row's field index is also the number of Down presses checkFieldCase uses to reach the field
// from the first one.
TEST_P(FormatField, HoldsShowsAndRingsAsExpected) { checkFieldCase(Page::Formats, GetParam()); }

// Each instance is named after its row, so gtest needs the row names to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, FormatField, testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
