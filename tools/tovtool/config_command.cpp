// tovtool config: the configuration block of TOV.EXE, shown and changed by field name.
#include "cli.h"

namespace tov::tool {

int configCommand(const std::vector<std::string>& argv, Io& io) {
  (void)argv;
  return usage(io, "tovtool config show [TOV.EXE] [--json] | set NAME=VALUE ...",
               "config is not available yet");
}

}  // namespace tov::tool
