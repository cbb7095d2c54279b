// tovtool demo: a demo installation with invented drivers, to try the installer on.
#include <filesystem>
#include <system_error>

#include "cli.h"
#include "commands.h"
#include "demo.h"
#include "unicode.h"

namespace tov::tool {

int demo(const Invocation& call, Io& io) {
  const std::filesystem::path dir = call.operands[0];
  // The demo's files would replace a real installation's: only a new or empty directory.
  std::error_code error;
  if (std::filesystem::exists(dir, error) && !std::filesystem::is_empty(dir, error))
    return refuse(io, dir.string(), "not empty; the demo goes into a new or empty directory");
  try {
    std::filesystem::create_directories(dir);
    fixtures::writeDemo(dir);
  } catch (const std::exception& e) {
    return refuse(io, dir.string(), shown(e.what()));
  }
  io.out << shown(dir.string())
         << ": TOV.EXE, TOV.RES and the three catalogs; run tovinstl there\n";
  return DONE;
}

}  // namespace tov::tool
