// The current directory in the form the application expects from MS-DOS: a drive
// letter, a colon and a path with backslashes. This platform has one tree, shown as C:.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tov {

// "/" gives "C:\", "/home/tov" gives "C:\home\tov"; empty components (doubled or
// closing slashes) are dropped. Names keep their case.
std::string dosPath(std::string_view unixPath);

// The working directory in DOS form, or nothing when it cannot be had (for example
// after the directory was removed).
std::optional<std::string> dosCurrentDirectory();

}  // namespace tov
