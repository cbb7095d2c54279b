// tovtool drivers: the driver catalogs, listed and installed by name.
#include "cli.h"

namespace tov::tool {

int driversCommand(const std::vector<std::string>& argv, Io& io) {
  (void)argv;
  return usage(io, "tovtool drivers list|install KIND [NAME]", "drivers is not available yet");
}

}  // namespace tov::tool
