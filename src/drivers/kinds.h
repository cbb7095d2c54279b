// The three kinds of driver the installer puts into TOV.RES. One catalog engine serves
// them all; everything in which display, printer and scanner drivers differ is in these
// records.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tov {

enum class Kind { Display, Printer, Scanner };

// How the installed driver of a kind is found in TOV.RES.
enum class InstalledAt {
  Numbered,     // the first resource of the kind's type with the kind's installed number
  FirstOfType,  // the first resource of the kind's type, whatever its number
};

// Where the entries of a list stand on the page: `columns` columns of `rows` entries,
// entry i of the window at column firstColumn + columnStep * (i div rows),
// row firstRow + (i mod rows).
struct ListLayout {
  int columns;
  int rows;
  int firstColumn;
  int columnStep;
  int firstRow;
  constexpr int capacity() const { return columns * rows; }
};

struct DriverKind {
  Kind kind;
  std::string_view label;      // "display", "printer", "scanner"
  const char* catalogFile;     // the catalog's bare file name
  std::string_view type;       // resource type, 4 characters
  std::string_view signature;  // first 8 data bytes of a driver
  uint16_t nameOffset;         // the driver name's place in the resource data
  uint16_t nameField;          // its field, terminating zero included
  InstalledAt installedAt;
  uint32_t installedNumber;  // what an installed driver is numbered (and found by, if Numbered)
  ListLayout layout;
  bool setsDisplayType;  // an installation switches the block to Super VGA

  // A driver is identified by everything up to the end of its name field, so a resource
  // shorter than that is no driver at all.
  constexpr uint16_t identifyBytes() const { return uint16_t(nameOffset + nameField); }
};

constexpr std::size_t SIGNATURESIZE = 8;
constexpr uint16_t SUPERVGA = 255;  // display type of an installed Super VGA driver

inline constexpr DriverKind DISPLAYDRIVERS{
    .kind = Kind::Display,
    .label = "display",
    .catalogFile = "TOVDRV.RES",
    .type = "GRAF",
    .signature = "MERODRV2",
    .nameOffset = 102,
    .nameField = 25,
    .installedAt = InstalledAt::Numbered,
    .installedNumber = 255,
    .layout = {.columns = 2, .rows = 20, .firstColumn = 4, .columnStep = 40, .firstRow = 3},
    .setsDisplayType = true,
};

inline constexpr DriverKind PRINTERDRIVERS{
    .kind = Kind::Printer,
    .label = "printer",
    .catalogFile = "TOVPDR.RES",
    .type = "PDRV",
    .signature = "MEROPRDR",
    .nameOffset = 53,
    .nameField = 27,
    .installedAt = InstalledAt::FirstOfType,
    .installedNumber = 0,
    .layout = {.columns = 1, .rows = 22, .firstColumn = 4, .columnStep = 40, .firstRow = 3},
    .setsDisplayType = false,
};

inline constexpr DriverKind SCANNERDRIVERS{
    .kind = Kind::Scanner,
    .label = "scanner",
    .catalogFile = "TOVSCN.RES",
    .type = "SCAN",
    .signature = "MEROSCAN",
    .nameOffset = 128,
    .nameField = 28,
    .installedAt = InstalledAt::FirstOfType,
    .installedNumber = 0,
    .layout = {.columns = 1, .rows = 22, .firstColumn = 4, .columnStep = 40, .firstRow = 3},
    .setsDisplayType = false,
};

// In the order the run opens their catalogs.
inline constexpr std::array<const DriverKind*, 3> DRIVERKINDS = {&DISPLAYDRIVERS, &PRINTERDRIVERS,
                                                                 &SCANNERDRIVERS};

// The record whose label is `label`, or null.
const DriverKind* driverKind(std::string_view label);

}  // namespace tov
