// Fuzzes the driver catalogs and the installation of a driver. The input is a recipe rather
// than a file: it says which kind, how many drivers (up to hundreds), their names and sizes,
// what TOV.RES holds, which entry to install, which bytes of the catalog to spoil and which
// file request to make fail. The files are built from the recipe in a scratch directory,
// loaded and installed as the driver pages do, and then the outcome is checked:
// - a failed installation leaves TOV.RES byte for byte as it was;
// - a successful one leaves the chosen driver installed and every other resource in place;
// - no copy of TOV.RES is ever left behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/filefaults.h"
#include "drivers/catalog.h"
#include "drivers/drivers.h"
#include "drivers/install.h"
#include "drivers/names.h"
#include "fixtures.h"
#include "require.h"
#include "resfile/openfiles.h"
#include "resfile/resfile.h"
#include "run/run.h"
#include "scratch.h"

namespace tov {

using fuzz::require;

namespace {

using fixtures::Bytes;
using fixtures::Resource;

// Reads the recipe byte by byte; past its end every byte is zero.
class Recipe {
 public:
  Recipe(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t word() { return uint16_t(byte() | byte() << 8); }
  bool done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

Bytes driverOf(const DriverKind& kind, const std::string& name, std::size_t size, uint8_t seed) {
  switch (kind.kind) {
    case Kind::Display: return fixtures::displayDriver(name, size, seed);
    case Kind::Printer: return fixtures::printerDriver(name, size, seed);
    case Kind::Scanner: return fixtures::scannerDriver(name, size, seed);
  }
  return {};
}

// A name from a few syllables, so that the same name comes up more than once.
std::string nameFrom(Recipe& r) {
  static const char* const SYLLABLES[] = {"Ka", "ro", "VGA", " ", "Pro", "x", "ONYX", "16"};
  std::string name;
  for (int n = 1 + r.byte() % 6; n > 0; --n) name += SYLLABLES[r.byte() % 8];
  return name;
}

// Made once in memory (syncs cost nothing there), removed when the fuzzer exits. A plain
// array, so that it outlives every destructor that runs at exit.
char SCRATCH[] = "/dev/shm/tovfuzz-install-XXXXXX";

std::filesystem::path scratch() {
  static bool made = [] {
    require(mkdtemp(SCRATCH) != nullptr, "a scratch directory");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(SCRATCH, ignored);
    });
    return true;
  }();
  (void)made;
  return SCRATCH;
}

bool onlyTheFilesWeMade() {
  for (const auto& entry : std::filesystem::directory_iterator(scratch())) {
    std::string name = entry.path().filename().string();
    if (name != "TOV.RES" && name != "TOVDRV.RES" && name != "TOVPDR.RES" && name != "TOVSCN.RES")
      return false;
  }
  return true;
}

}  // namespace
}  // namespace tov

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tov;
  Recipe r(data, size);
  std::size_t kindIndex = r.byte() % 3;
  const DriverKind& kind = *DRIVERKINDS[kindIndex];
  const DriverKind& otherKind = *DRIVERKINDS[(kindIndex + 1) % 3];
  int count = r.word() % 700;
  int flags = r.byte();

  // The catalog: drivers of the kind, now and then a resource of another type among them.
  std::vector<Resource> catalog;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name = nameFrom(r);
    std::size_t extra = r.byte();
    if ((flags & 1) && extra > 250) catalog.push_back({"TEXT", uint32_t(i), Bytes(extra % 7)});
    catalog.push_back({std::string(kind.type), uint32_t(i),
                       driverOf(kind, name, kind.identifyBytes() + extra, uint8_t(i))});
    names.push_back(name);
  }
  Bytes catalogFile = fixtures::makeResourceFile(catalog, (flags & 2) ? 17 : 0);

  // TOV.RES: other resources, and maybe an installed driver of the kind.
  std::vector<Resource> installed = {{"TEXT", 1, Bytes(30, 'a')}};
  if (flags & 4) {
    std::string name = names.empty() || (flags & 8) ? nameFrom(r) : names[r.byte() % names.size()];
    installed.insert(installed.begin() + (flags & 16 ? 1 : 0),
                     {std::string(kind.type), kind.installedNumber,
                      driverOf(kind, name, kind.identifyBytes() + r.byte(), 3)});
  }
  // A resource of another kind's type, which no installation of this kind may touch.
  installed.push_back({std::string(otherKind.type), 7, Bytes(12, 'p')});
  Bytes resFile = fixtures::makeResourceFile(installed);

  // Spoil a few bytes of the catalog, then choose the entry and a failing request.
  for (int patches = r.byte() % 4; patches > 0 && !catalogFile.empty(); --patches) {
    std::size_t at = (std::size_t(r.word()) << 4 | r.byte()) % catalogFile.size();
    catalogFile[at] ^= uint8_t(r.byte() | 1);
  }
  std::size_t selection = r.word();
  int fault = r.byte();

  // Back where it started after each input: the fuzzer keeps its corpus under paths
  // relative to that.
  fixtures::InDirectory here(scratch());
  for (const char* f : {"TOVDRV.RES", "TOVPDR.RES", "TOVSCN.RES"}) std::filesystem::remove(f);
  fixtures::writeFile(kind.catalogFile, catalogFile);
  fixtures::writeFile("TOV.RES", resFile);

  resetRun();
  clearFileFaults();
  RESOURCEFH = OPENRF("TOV.RES");
  require(RESOURCEFH > 0, "TOV.RES opens");
  openCatalog(kind, runTarget(kind));
  std::span<const CATALOGENTRY> list = runTarget(kind).list.view();
  if (list.empty()) {
    resetRun();
    return 0;
  }
  (void)findInstalled(kind, runTarget(kind));
  selection %= list.size();
  std::string chosen = list[selection].name;
  uint32_t chosenNumber = list[selection].number;
  if (fault & 0x80) {
    static const FileRequest KINDS[] = {FileRequest::Read, FileRequest::Write, FileRequest::Sync,
                                        FileRequest::Rename, FileRequest::Create};
    injectFault(KINDS[fault % 5], 1 + (fault >> 3) % 8, uint32_t(fault & 7),
                (fault & 4) ? ENOSPC : EIO);
  }
  std::optional<int> failure = installChoice(kind, runTarget(kind), selection);
  clearFileFaults();
  resetRun();

  require(onlyTheFilesWeMade(), "no copy left behind");
  Bytes after = fixtures::readFile("TOV.RES");
  if (failure) {
    require(after == resFile, "a failed installation left TOV.RES as it was");
    return 0;
  }
  std::vector<Resource> now = fixtures::parseResourceFile(after);
  // Everything that is not of the kind's type stands as it stood, in order.
  std::vector<Resource> othersBefore, othersAfter;
  for (const Resource& res : installed)
    if (res.type != kind.type) othersBefore.push_back(res);
  for (const Resource& res : now)
    if (res.type != kind.type) othersAfter.push_back(res);
  require(othersBefore == othersAfter, "other resources kept");
  // The chosen driver is the one installed now, or none for "None".
  RESOURCEFH = OPENRF("TOV.RES");
  std::string name;
  Found found = installedName(kind, runTarget(kind), name);
  CLOSERF(RESOURCEFH);
  RESOURCEFH = -1;
  // The catalog's drivers are known by their numbers, and the first resource of a number is
  // the one installed: where spoilt bytes gave two drivers one number, either may come.
  int sameNumber = 0;
  for (const Resource& res : fixtures::parseResourceFile(catalogFile))
    sameNumber += res.type == kind.type && res.number == chosenNumber;
  if (selection == 0)
    require(found == Found::No, "None leaves no driver");
  else if (sameNumber == 1)
    require(found == Found::Yes && sameName(chosen, name), "the chosen driver installed");
  return 0;
}
