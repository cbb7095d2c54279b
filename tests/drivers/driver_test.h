// What the driver tests share: the three kinds described once more, independently of the
// engine's records (so a wrong offset there cannot hide), and directories of driver files.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "drivers/catalog.h"
#include "drivers/drivers.h"
#include "drivers/kinds.h"
#include "fixtures.h"
#include "harness.h"

namespace tov::fixtures {
// Readable failures when resource lists differ.
void PrintTo(const Resource& r, std::ostream* os);
}  // namespace tov::fixtures

namespace tov::test {

using fixtures::Bytes;
using fixtures::Resource;

struct KindCase {
  const char* name;
  const DriverKind* kind;
  const char* type;
  Bytes (*driver)(std::string_view name, std::size_t size, uint8_t seed);
  std::size_t nameOffset;
  std::size_t nameField;
  uint32_t installedNumber;  // what an installation numbers the driver
  KEYCODE pageKey;
  const char* catalogFile;
  // The named entry points of the kind.
  void (*load)();
  uint16_t (*find)();
  void (*edit)();
  std::span<const CATALOGENTRY> (*list)();
  uint16_t (*index)();
};

extern const KindCase KINDS[3];
void PrintTo(const KindCase& k, std::ostream* os);

// A parameterised test over the three kinds, named by kind.
class ForEachKind : public testing::TestWithParam<KindCase> {};
std::string kindName(const testing::TestParamInfo<KindCase>& info);

// A driver of the case's kind with `name`, `size` bytes long.
Bytes driverOf(const KindCase& k, std::string_view name, std::size_t size = 0, uint8_t seed = 1);
// A catalog resource holding a driver.
Resource catalogDriver(const KindCase& k, uint32_t number, std::string_view name, uint8_t seed = 1);

// The names of a list, "None" included.
std::vector<std::string> namesOf(std::span<const CATALOGENTRY> list);

// A demo TOV.EXE plus TOV.RES and one catalog for the kind, in a fresh directory.
struct DriverFiles {
  Installation inst;
  std::vector<Resource> applicationResources;
  std::vector<Resource> catalog;

  DriverFiles(const KindCase& k, std::vector<Resource> application, std::vector<Resource> catalog);
  std::filesystem::path path(const char* name) const { return inst.dir / name; }
  Bytes bytes(const char* name) const { return fixtures::readFile(path(name)); }
  std::vector<Resource> installed() const { return fixtures::parseResourceFile(bytes("TOV.RES")); }
};

// The run's handles opened on a directory's files, as the run opens them, for tests of one
// piece without going through MAIN. Closes them again at the end.
class OpenDrivers {
 public:
  explicit OpenDrivers(const std::filesystem::path& dir);
  ~OpenDrivers();
  Session session;

 private:
  InDirectory here_;
};

}  // namespace tov::test
