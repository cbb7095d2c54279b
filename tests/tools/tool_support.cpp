#include "tool_support.h"

#include <sstream>

#include "cli.h"
#include "harness.h"

namespace tov::test {

ToolResult tovtool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const std::string& input) {
  InDirectory here(dir);
  std::istringstream in(input);
  std::ostringstream out, err;
  tool::Io io{in, out, err};
  ToolResult r;
  r.status = tool::run(args, io);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace tov::test
