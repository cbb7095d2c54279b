// Runs tovtool in-process in a directory and keeps what it printed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tov::test {

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// `input` is what the command finds on standard input.
ToolResult tovtool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const std::string& input = "");

}  // namespace tov::test
