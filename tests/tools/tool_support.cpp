/*
 * Runs tovtool in-process with string streams as its standard input, output and error, returning
 * its status and what it printed, and defines locale guards that switch a locale and put the
 * previous one back when they are destroyed.
 */
#include "tool_support.h"

#include <clocale>
#include <sstream>
#include <stdexcept>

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

// The previous name is copied into a string first, because the pointer setlocale returns may be
// overwritten by the next call.
Utf8Locale::Utf8Locale() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) throw std::runtime_error("no C.UTF-8 locale");
}

Utf8Locale::~Utf8Locale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

AllLocale::AllLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
  if (std::setlocale(LC_ALL, name) == nullptr)
    throw std::runtime_error(std::string("no locale ") + name);
}

AllLocale::~AllLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

}  // namespace tov::test
