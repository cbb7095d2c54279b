/*
 * Builds DOS-form paths: dosPath joins the slash-separated components behind C: with backslashes,
 * and dosCurrentDirectory converts the working directory the same way.
 */
#include "core/dospath.h"

#include <filesystem>
#include <system_error>

namespace tov {

std::string dosPath(std::string_view unixPath) {
  std::string dos = "C:";
  std::size_t at = 0;
  while (at <= unixPath.size()) {
    std::size_t slash = unixPath.find('/', at);
    // The last component has no slash after it, so the end of the string closes it.
    if (slash == std::string_view::npos) slash = unixPath.size();
    if (slash > at) {
      dos += '\\';
      dos.append(unixPath.substr(at, slash - at));
    }
    at = slash + 1;
  }
  if (dos.size() == 2) dos += '\\';  // the root: "C:\"
  return dos;
}

std::optional<std::string> dosCurrentDirectory() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  return dosPath(here.native());
}

}  // namespace tov
