#include "demo.h"

#include <array>
#include <string>

#include "fixtures.h"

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

Bytes catalogOf(std::vector<Resource> drivers, Resource extra) {
  // A catalog may hold other resources; the page lists only the drivers.
  drivers.insert(drivers.begin() + long(drivers.size() / 2), std::move(extra));
  return makeResourceFile(drivers);
}

Bytes displayCatalog() {
  std::vector<Resource> drivers;
  for (int i = 0; i < DISPLAYCOUNT; ++i) {
    std::string name =
        std::string(DISPLAYMAKERS[std::size_t(i / 4)]) + " " + DISPLAYMODELS[std::size_t(i % 4)];
    drivers.push_back({"GRAF", uint32_t(100 + i), displayDriver(name, 600 + 37 * i, uint8_t(i))});
  }
  return catalogOf(std::move(drivers), {"INFO", 1, Bytes(64, 0x2A)});
}

Bytes printerCatalog() {
  std::vector<Resource> drivers;
  for (std::size_t i = 0; i < PRINTERS.size(); ++i)
    drivers.push_back(
        {"PDRV", uint32_t(10 + i), printerDriver(PRINTERS[i], 300 + 23 * i, uint8_t(i))});
  return catalogOf(std::move(drivers), {"INFO", 1, Bytes(48, 0x2B)});
}

Bytes scannerCatalog() {
  std::vector<Resource> drivers;
  for (std::size_t i = 0; i < SCANNERS.size(); ++i)
    drivers.push_back(
        {"SCAN", uint32_t(20 + i), scannerDriver(SCANNERS[i], 500 + 41 * i, uint8_t(i))});
  return catalogOf(std::move(drivers), {"INFO", 1, Bytes(32, 0x2C)});
}

// The application's own resources, with one driver of each kind installed. The installed
// display driver's name is in small letters: it still matches its catalog entry.
Bytes applicationResources() {
  return makeResourceFile({
      {"FONT", 1, Bytes(900, 0x46)},
      {"GRAF", 1, Bytes(250, 0x47)},
      {"GRAF", 255, displayDriver("kestrel prism 16", 600 + 37 * 41, 41)},
      {"PALT", 0, Bytes(768, 0x50)},
      {"PDRV", 12, printerDriver("Pressmark Laser 6", 300 + 23 * 2, 2)},
      {"HELP", 2, Bytes(1200, 0x48)},
      {"SCAN", 0, scannerDriver("Sightline Flatbed 600", 500 + 41, 1)},
  });
}

}  // namespace

void writeDemo(const std::filesystem::path& dir) {
  writeFile(dir / "TOV.EXE", makeExecutable(demoBlock()));
  writeFile(dir / "TOV.RES", applicationResources());
  writeFile(dir / "TOVDRV.RES", displayCatalog());
  writeFile(dir / "TOVPDR.RES", printerCatalog());
  writeFile(dir / "TOVSCN.RES", scannerCatalog());
}

}  // namespace tov::fixtures
