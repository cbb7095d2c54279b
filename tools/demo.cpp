#include "demo.h"

#include "fixtures.h"

namespace tov::fixtures {

void writeDemo(const std::filesystem::path& dir) {
  writeFile(dir / "TOV.EXE", makeExecutable(demoBlock()));
}

}  // namespace tov::fixtures
