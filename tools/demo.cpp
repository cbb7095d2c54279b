#include "demo.h"

#include <array>
#include <span>
#include <string>

#include "drivers/kinds.h"

namespace tov::fixtures {
namespace {

// Every driver name here is made up. The display catalog is longer than the 40 entries
// its page shows at once, so the page has to scroll.
constexpr std::array<const char*, 12> DISPLAYMAKERS = {
    "Aurex",   "Brightwell", "Corvana", "Delphyne", "Elmira",  "Fenwick",
    "Glimmer", "Halcyon",    "Iridon",  "Jorvik",   "Kestrel", "Lumora"};
constexpr std::array<const char*, 4> DISPLAYMODELS = {"VX-1024", "Prism 16", "Onyx Pro",
                                                      "TrueHue 24"};
constexpr int DISPLAYCOUNT = 46;

constexpr std::array<const char*, 14> PRINTERS = {
    "Inkwell Jet 300",       "Inkwell Jet 600 Colour", "Pressmark Laser 6",
    "Pressmark Laser 12",    "Quillon Dot 9",          "Quillon Dot 24 Wide",
    "Stampwell Thermal",     "Tessera PostScript L2",  "Tessera PostScript Col",
    "Umbra Dye Sublimation", "Vellum Photo 4x6",       "Wexford Plotter A3",
    "Yarrow Line Printer",   "Zephyr Mono Laser"};

constexpr std::array<const char*, 6> SCANNERS = {"Sightline Hand 400",  "Sightline Flatbed 600",
                                                 "Optiquill Sheetfeed", "Optiquill Slide 2700",
                                                 "Panora Colour 1200",  "Panora Grey 300"};

std::vector<std::string> displayNames() {
  std::vector<std::string> names;
  names.reserve(DISPLAYCOUNT);
  for (int i = 0; i < DISPLAYCOUNT; ++i)
    names.push_back(std::string(DISPLAYMAKERS[std::size_t(i / 4)]) + " " +
                    DISPLAYMODELS[std::size_t(i % 4)]);
  return names;
}

// One catalog of the demo: the kind's drivers, numbered and sized in steps, and one
// resource of another type in the middle (a catalog may hold others; the page lists only
// the drivers).
struct DemoCatalog {
  const DriverKind& kind;
  std::vector<std::string> names;
  uint32_t firstNumber;
  std::size_t firstSize;
  std::size_t sizeStep;
  uint8_t extraFill;
  std::size_t extraSize;
};

Bytes driverOf(const DriverKind& kind, const std::string& name, std::size_t size, uint8_t seed) {
  return makeDriverData(kind.signature, kind.nameOffset, name, size, seed);
}

Bytes catalogOf(const DemoCatalog& c) {
  std::vector<Resource> resources;
  for (std::size_t i = 0; i < c.names.size(); ++i)
    resources.push_back({std::string(c.kind.type), uint32_t(c.firstNumber + i),
                         driverOf(c.kind, c.names[i], c.firstSize + c.sizeStep * i, uint8_t(i))});
  resources.insert(resources.begin() + long(resources.size() / 2),
                   {"INFO", 1, Bytes(c.extraSize, c.extraFill)});
  return makeResourceFile(resources);
}

std::array<DemoCatalog, 3> catalogs() {
  return {{
      {DISPLAYDRIVERS, displayNames(), 100, 600, 37, 0x2A, 64},
      {PRINTERDRIVERS, {PRINTERS.begin(), PRINTERS.end()}, 10, 300, 23, 0x2B, 48},
      {SCANNERDRIVERS, {SCANNERS.begin(), SCANNERS.end()}, 20, 500, 41, 0x2C, 32},
  }};
}

// The application's own resources, with one driver of each kind installed, each the same
// bytes as its catalog entry. The installed display driver's name is in small letters: it
// still matches its catalog entry.
Bytes applicationResources(std::span<const DemoCatalog> catalogs) {
  const DemoCatalog& display = catalogs[0];
  const DemoCatalog& printer = catalogs[1];
  const DemoCatalog& scanner = catalogs[2];
  return makeResourceFile({
      {"FONT", 1, Bytes(900, 0x46)},
      {"GRAF", 1, Bytes(250, 0x47)},
      {"GRAF", DISPLAYDRIVERS.installedNumber,
       driverOf(DISPLAYDRIVERS, "kestrel prism 16", display.firstSize + display.sizeStep * 41, 41)},
      {"PALT", 0, Bytes(768, 0x50)},
      {"PDRV", 12,
       driverOf(PRINTERDRIVERS, printer.names[2], printer.firstSize + printer.sizeStep * 2, 2)},
      {"HELP", 2, Bytes(1200, 0x48)},
      {"SCAN", SCANNERDRIVERS.installedNumber,
       driverOf(SCANNERDRIVERS, scanner.names[1], scanner.firstSize + scanner.sizeStep, 1)},
  });
}

}  // namespace

std::vector<DemoFile> demoFiles() {
  std::array<DemoCatalog, 3> all = catalogs();
  std::vector<DemoFile> files = {{"TOV.EXE", makeExecutable(demoBlock())},
                                 {"TOV.RES", applicationResources(all)}};
  for (const DemoCatalog& c : all) files.push_back({c.kind.catalogFile, catalogOf(c)});
  return files;
}

void writeDemo(const std::filesystem::path& dir) {
  for (const DemoFile& f : demoFiles()) writeFile(dir / f.name, f.bytes);
}

}  // namespace tov::fixtures
