// tovtool demo: a demo installation with invented drivers, to try the installer on.

#include <filesystem>
#include <system_error>

#include "cli.h"
#include "commands.h"
#include "demo.h"
#include "streams.h"
#include "unicode.h"

namespace tov::tool {

int demo(const Invocation& call, Io& io) {
  const std::filesystem::path dir = call.operands[0];
  // The demo's files would replace a real installation's: only a new or empty directory.
  std::error_code error;
  bool exists = std::filesystem::exists(dir, error);
  if (exists && !std::filesystem::is_empty(dir, error))
    return refuse(io, dir.string(), "not empty; the demo goes into a new or empty directory");
  if (!exists && !std::filesystem::create_directories(dir, error) && error)
    return refuse(io, dir.string(), "cannot be made: " + error.message());
  // Each file written whole or not at all, with the reason when it is not.
  for (const fixtures::DemoFile& f : fixtures::demoFiles()) {
    std::string bytes(f.bytes.begin(), f.bytes.end());
    if (!writeOutput(io, (dir / f.name).string(), bytes, true)) return REFUSED;
  }
  io.out << shown(dir.string())
         << ": TOV.EXE, TOV.RES and the three catalogs; run tovinstl there\n";
  return DONE;
}

}  // namespace tov::tool
