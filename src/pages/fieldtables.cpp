/*
 * Builds the two constant field tables the settings engine runs on: FIELDS for the run-time page
 * and FORMATFIELDS for the format/process page. Each entry is a FieldDef made by a small constexpr
 * helper that fixes the kind, row and label and passes through the block offset, bit, range or
 * choice list. The Choice arrays give each value its screen text and its machine name. A table's
 * order is its screen order and its Up/Down order, because entry i is always placed on row i + 2.
 */
#include "pages/fieldtables.h"

#include "core/config.h"
#include "core/texts.h"

namespace tov {
namespace {

// Value texts, printed exactly as they stand.
constexpr Choice MEMORYTYPES[] = {{1, " VIRTUAL             ", "virtual"},
                                  {2, " EXTENDED            ", "extended"},
                                  {3, " EXPANDED            ", "expanded"},
                                  {4, " EXTENDED OR VIRTUAL ", "extended-or-virtual"},
                                  {5, " EXPANDED OR VIRTUAL ", "expanded-or-virtual"}};
// Listed in the order Enter steps through them.
constexpr Choice DISPLAYTYPES[] = {
    {0, " AUTODETECT         ", "autodetect"}, {1, " CGA                ", "cga"},
    {3, " EGA                ", "ega"},        {2, " VGA                ", "vga"},
    {7, " HERCULES           ", "hercules"},   {255, " SUPER VGA & OTHERS ", "super-vga"}};
// Used with Cycle, so Enter on LPT3 goes back to LPT1.
constexpr Choice PRINTERPORTS[] = {
    {0, " LPT1 ", "lpt1"}, {1, " LPT2 ", "lpt2"}, {2, " LPT3 ", "lpt3"}};
// The values run 0 to 6 without a gap, so the Step rule (add 1, then back to the first value after
// the last) visits them in the same order as they are listed.
constexpr Choice PRINTDITHERS[] = {{0, " BAYER                ", "bayer"},
                                   {1, " FLOYD UNIDIRECTIONAL ", "floyd-unidirectional"},
                                   {2, " FLOYD BIDIRECTIONAL  ", "floyd-bidirectional"},
                                   {3, " BURKES UNIDIRECTIONAL", "burkes-unidirectional"},
                                   {4, " BURKES BIDIRECTIONAL ", "burkes-bidirectional"},
                                   {5, " STUCKI UNIDIRECTIONAL", "stucki-unidirectional"},
                                   {6, " STUCKI BIDIRECTIONAL ", "stucki-bidirectional"}};
// Two values under Cycle: each Enter swaps landscape and portrait.
constexpr Choice ORIENTATIONS[] = {{0, " LANDSCAPE", "landscape"}, {1, " PORTRAIT ", "portrait"}};
// A space before and after each resolution.
constexpr Choice VIEWRESOLUTIONS[] = {{0, " UNLIMITED   ", "unlimited"},
                                      {1, " 640 X 480   ", "640x480"},
                                      {2, " 800 X 600   ", "800x600"},
                                      {3, " 1024 X 768  ", "1024x768"},
                                      {4, " 1280 X 1024 ", "1280x1024"}};
// Stepped like PRINTDITHERS: 4 goes back to 0.
constexpr Choice TIFFCOMPRESSIONS[] = {{0, " NONE NONE NONE  ", "none-none-none"},
                                       {1, " PBITS PBITS NONE", "pbits-pbits-none"},
                                       {2, " LZW LZW NONE    ", "lzw-lzw-none"},
                                       {3, " LZW LZW LZW     ", "lzw-lzw-lzw"},
                                       {4, " GRP4 LZW LZW    ", "grp4-lzw-lzw"}};
// Also stepped: 2 goes back to 0.
constexpr Choice CATALOGDITHERS[] = {{0, " NONE            ", "none"},
                                     {1, " COLOUR BAYER    ", "colour-bayer"},
                                     {2, " DIFFUSED        ", "diffused"}};

// A flag's texts are given off first, then on, so every helper lists OFF before ON.
constexpr PageText ON = slotNumber(IMSG12), OFF = slotNumber(IMSG13);
// The yes/no pair of the format page. formatOption swaps the pair where a set bit turns a feature
// off.
constexpr PageText YES = slotNumber(IMSG14), NO = slotNumber(IMSG15);

// Run-time labels are consecutive text slots. Index 5, for example, takes slot FIELDSLABEL + 5.
constexpr PageText runtimeLabel(int index) { return slotNumber(FIELDSLABEL + index); }
// Row 1 holds the page title, so index 0 stands on row 2 and index 20 on row 22.
constexpr int16_t rowOf(int index) { return int16_t(index + 2); }

// A print option: one bit of PRINTOPTIONS, shown on or off.
constexpr FieldDef printOption(const char* name, int index, uint16_t bit) {
  // Each print option shares the PRINTOPTIONS word with the others and keeps the default column 4
  // and two bytes. Enter flips only the bit given, so print-image-size (0x0004) leaves the other
  // four bits as they were.
  return {.name = name,
          .row = rowOf(index),
          .label = runtimeLabel(index),
          .kind = FieldKind::Flag,
          .offset = cfg::PRINTOPTIONS,
          .bit = bit,
          .shownBy = FlagTest::Bit,
          .texts = {OFF, ON}};
}
// A run-time switch word: shown on while non-zero, Enter flips its lowest bit.
constexpr FieldDef runtimeSwitch(const char* name, int index, std::size_t offset) {
  // FlagTest::Word shows ON for any non-zero word, while Enter toggles bit 0 alone. A word of 1
  // becomes 0 and shows OFF; a word of 0 becomes 1 and shows ON.
  return {.name = name,
          .row = rowOf(index),
          .label = runtimeLabel(index),
          .kind = FieldKind::Flag,
          .offset = offset,
          .bit = 0x0001,
          .shownBy = FlagTest::Word,
          .texts = {OFF, ON}};
}
// A choice of the run-time page.
constexpr FieldDef runtimeChoice(const char* name, int index, std::size_t offset, ChoiceRule rule,
                                 std::span<const Choice> choices) {
  // The choice value lives in the two-byte word at `offset`, the default size.
  return {.name = name,
          .row = rowOf(index),
          .label = runtimeLabel(index),
          .kind = FieldKind::Choice,
          .offset = offset,
          .rule = rule,
          .choices = choices};
}
// A three-digit number of the run-time page.
constexpr FieldDef runtimeNumber(const char* name, int index, std::size_t offset, int16_t low,
                                 int16_t high, bool minusOne,
                                 NumberShow show = NumberShow::Signed) {
  // Width 3 fits the largest upper bound used, 256. `minusOne` also admits -1 outside low..high.
  // Memory overhead is the one field shown unsigned.
  return {.name = name,
          .row = rowOf(index),
          .label = runtimeLabel(index),
          .kind = FieldKind::Number,
          .offset = offset,
          .low = low,
          .high = high,
          .minusOne = minusOne,
          .show = show,
          .width = 3};
}

}  // namespace

// The colours entry spans four bytes from NORMALATTR, the bytes EDITCOLOURS changes. Its three
// texts name the colour preset, the monochrome preset and a custom set. Display gamma is held in
// hundredths, so its range of 20 to 200 is typed as 0.20 to 2.00.
const std::array<FieldDef, RUNTIMEFIELDCOUNT> FIELDS = {
    FieldDef{.name = "screen-colours",
             .row = rowOf(0),
             .label = runtimeLabel(0),
             .kind = FieldKind::Colours,
             .offset = cfg::NORMALATTR,
             .bytes = 4,
             .texts = {slotNumber(IMSG9), slotNumber(IMSG10), slotNumber(IMSG11)}},
    runtimeChoice("memory-type", 1, cfg::MEMORYTYPE, ChoiceRule::Step, MEMORYTYPES),
    runtimeChoice("display-type", 2, cfg::DISPLAYTYPE, ChoiceRule::Cycle, DISPLAYTYPES),
    runtimeChoice("printer-port", 3, cfg::PRINTERPORT, ChoiceRule::Cycle, PRINTERPORTS),
    runtimeNumber("memory-overhead", 4, cfg::MEMORYOVERHEAD, 16, 256, false, NumberShow::Unsigned),
    // Written on as 0xFFFF: Enter turns the whole word over.
    FieldDef{.name = "colour-postscript",
             .row = rowOf(5),
             .label = runtimeLabel(5),
             .kind = FieldKind::Flag,
             .offset = cfg::COLOURPOSTSCRIPT,
             .bit = 0xFFFF,
             .shownBy = FlagTest::Word,
             .texts = {OFF, ON}},
    runtimeChoice("print-dither", 6, cfg::PRINTDITHER, ChoiceRule::Step, PRINTDITHERS),
    runtimeChoice("postscript-orientation", 7, cfg::PSORIENTATION, ChoiceRule::Cycle, ORIENTATIONS),
    runtimeNumber("dither-brightness", 8, cfg::DITHERBRIGHTNESS, 0, 256, true),
    runtimeNumber("dither-contrast", 9, cfg::DITHERCONTRAST, 0, 256, true),
    printOption("print-filenames", 10, 0x0001),
    printOption("print-dates", 11, 0x0002),
    printOption("print-image-size", 12, 0x0004),
    printOption("print-image-colours", 13, 0x0008),
    printOption("print-output-resolution", 14, 0x0010),
    FieldDef{.name = "display-gamma",
             .row = rowOf(15),
             .label = runtimeLabel(15),
             .kind = FieldKind::Gamma,
             .offset = cfg::DISPLAYGAMMA,
             .low = 20,
             .high = 200,
             .width = 4},  // one digit, point, two digits
    runtimeSwitch("filename-underbars", 16, cfg::UNDERBARS),
    runtimeSwitch("prompt-destination", 17, cfg::PROMPTDEST),
    runtimeChoice("max-view-resolution", 18, cfg::MAXVIEWRES, ChoiceRule::Cycle, VIEWRESOLUTIONS),
    FieldDef{.name = "application-path",
             .row = rowOf(19),
             .label = runtimeLabel(19),
             .kind = FieldKind::Path,
             .offset = cfg::APPPATH,
             .bytes = cfg::APPPATHSIZE,
             .width = 48},
    FieldDef{.name = "drive-map",
             .row = rowOf(20),
             .label = runtimeLabel(20),
             .kind = FieldKind::DriveMap,
             .offset = cfg::DRIVEMAP,
             .bytes = cfg::DRIVEMAPSIZE,
             .width = 26},
};

namespace {

// The slot label of format field `index`, for the entries that use a slot rather than a literal.
constexpr PageText formatLabel(int index) { return slotNumber(FORMATFIELDSLABEL + index); }

// A flag of the format/process page, one bit shown by two texts.
constexpr FieldDef formatFlag(const char* name, int index, PageText label, std::size_t offset,
                              uint16_t bit, FlagTest shownBy, PageText off, PageText on) {
  // All format flags come through here. Only the texts and the way the value is shown differ
  // between them.
  return {.name = name,
          .row = rowOf(index),
          .label = label,
          .kind = FieldKind::Flag,
          .offset = offset,
          .bit = bit,
          .shownBy = shownBy,
          .texts = {off, on}};
}
// A format option: one bit, shown as yes/no; `setMeansNo` where a set bit turns a
// feature off.
constexpr FieldDef formatOption(const char* name, int index, std::size_t offset, uint16_t bit,
                                bool setMeansNo = false) {
  // With `setMeansNo`, a set bit shows the NO text. So iff-compression shows NO while bit 0x0001
  // is set and YES once Enter clears it.
  return formatFlag(name, index, formatLabel(index), offset, bit, FlagTest::Bit,
                    setMeansNo ? YES : NO, setMeansNo ? NO : YES);
}
// A format switch word: yes while non-zero, Enter flips its lowest bit.
constexpr FieldDef formatSwitch(const char* name, int index, const char* label,
                                std::size_t offset) {
  // Switches carry literal labels, shown as NO while the word is zero and YES otherwise.
  return formatFlag(name, index, literal(label), offset, 0x0001, FlagTest::Word, NO, YES);
}
// Every format number admits -1 besides its range. For example, png-compression accepts -1 and 1
// to 9.
constexpr FieldDef formatNumber(const char* name, int index, const char* label, std::size_t offset,
                                int16_t low, int16_t high) {
  return {.name = name,
          .row = rowOf(index),
          .label = literal(label),
          .kind = FieldKind::Number,
          .offset = offset,
          .low = low,
          .high = high,
          .minusOne = true,
          .width = 3};
}
// Format choices always use Step, so their value lists have to run on by one from the first value.
constexpr FieldDef formatChoice(const char* name, int index, PageText label, std::size_t offset,
                                std::span<const Choice> choices) {
  return {.name = name,
          .row = rowOf(index),
          .label = label,
          .kind = FieldKind::Choice,
          .offset = offset,
          .rule = ChoiceRule::Step,
          .choices = choices};
}

}  // namespace

// The literal labels are padded to 27 characters so their colons line up. A label starting at
// column 4 ends at column 30, and entryColumn puts the typed value at 32. For gif-type, bit 0x1000
// clear shows GIF89a and set shows GIF87a; for targa-bits, 0x2000 clear shows 24 and set shows 16.
const std::array<FieldDef, FORMATFIELDCOUNT> FORMATFIELDS = {
    formatOption("macpaint-header", 0, cfg::MACPAINTOPTIONS, 0x0001),
    formatOption("iff-compression", 1, cfg::IFFOPTIONS, 0x0001, true),
    formatOption("eps-preview", 2, cfg::EPSOPTIONS, 0x0080),
    formatChoice("tiff-compression", 3, formatLabel(3), cfg::TIFFCOMPRESSION, TIFFCOMPRESSIONS),
    formatOption("tiff-greyscale-expansion", 4, cfg::TIFFOPTIONS, 0x0040),
    formatFlag("tiff-colour", 5, formatLabel(5), cfg::TIFFOPTIONS, 0x0008, FlagTest::Bit,
               slotNumber(IMSG16), slotNumber(IMSG17)),
    formatOption("exe-compression", 6, cfg::EXEOPTIONS, 0x0010, true),
    formatFlag("gif-type", 7, formatLabel(7), cfg::GIFOPTIONS, 0x1000, FlagTest::Bit,
               literal(" GIF89a"), literal(" GIF87a")),
    formatFlag("targa-bits", 8, formatLabel(8), cfg::TARGAOPTIONS, 0x2000, FlagTest::Bit,
               literal(" 24"), literal(" 16")),
    formatNumber("halftone-brightness", 9, " Print halftone brightness:", cfg::HALFTONEBRIGHTNESS,
                 0, 256),
    formatNumber("halftone-contrast", 10, "   Print halftone contrast:", cfg::HALFTONECONTRAST, 0,
                 256),
    formatNumber("jpeg-quality", 11, "              JPEG quality:", cfg::JPEGQUALITY, 0, 256),
    formatSwitch("jpeg-dither", 12, "       JPEG dither on read:", cfg::JPEGDITHER),
    formatSwitch("jpeg-read-rgb", 13, "             JPEG read RGB:", cfg::JPEGREADRGB),
    formatNumber("catalog-landscape-width", 14,
                 "   Catalog landscape width:", cfg::CATLANDSCAPEWIDTH, 96, 192),
    formatNumber("catalog-landscape-depth", 15,
                 "   Catalog landscape depth:", cfg::CATLANDSCAPEDEPTH, 96, 192),
    formatNumber("catalog-portrait-width", 16, "    Catalog portrait width:", cfg::CATPORTRAITWIDTH,
                 96, 192),
    formatNumber("catalog-portrait-depth", 17, "    Catalog portrait depth:", cfg::CATPORTRAITDEPTH,
                 96, 192),
    formatChoice("dither-catalogs", 18, literal("           Dither catalogs:"), cfg::DITHERCATALOGS,
                 CATALOGDITHERS),
    formatSwitch("catalogs-3d", 19, "Three-dimensional catalogs:", cfg::CATALOGS3D),
    formatSwitch("relaxed-uue", 20, "      Relaxed UUE decoding:", cfg::RELAXEDUUE),
    formatNumber("png-compression", 21, "           PNG compression:", cfg::PNGCOMPRESSION, 1, 9),
    formatSwitch("png-comments", 22, "              PNG comments:", cfg::PNGCOMMENTS),
};

}  // namespace tov
