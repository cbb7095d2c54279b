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

// A UTF-8 character type for the life of the guard, as a terminal in a UTF-8 locale has.
class Utf8Locale {
 public:
  Utf8Locale();
  ~Utf8Locale();
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  std::string saved_;
};

// Every category of the locale set to `name` for the life of the guard, as a shell's LC_ALL
// does; throws when the machine lacks it (scripts/setup.sh makes de_DE.UTF-8).
class AllLocale {
 public:
  explicit AllLocale(const char* name);
  ~AllLocale();
  AllLocale(const AllLocale&) = delete;
  AllLocale& operator=(const AllLocale&) = delete;

 private:
  std::string saved_;
};

// A locale whose numbers are written with a decimal comma.
constexpr const char* COMMALOCALE = "de_DE.UTF-8";

}  // namespace tov::test
