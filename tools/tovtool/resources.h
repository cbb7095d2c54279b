// Opening resource files for the tool, with a message that says why one did not open.
#pragma once
#include <string>

#include "cli.h"
#include "streams.h"

namespace tov::tool {

// An open resource file, closed at the end of the scope. "-" reads the whole of standard
// input into memory first, for commands that only read.
class OpenResourceFile {
 public:
  OpenResourceFile(const std::string& name, Io& io);
  ~OpenResourceFile();
  OpenResourceFile(const OpenResourceFile&) = delete;
  OpenResourceFile& operator=(const OpenResourceFile&) = delete;
  int handle() const { return handle_; }
  bool ok() const { return handle_ > 0; }
  // Why it did not open.
  std::string why() const { return why_; }

 private:
  int handle_ = 0;
  std::string why_;
  ReadablePath path_;
};

// What keeps a file from being opened for update: "no such file", "not a regular file",
// "read-only file", or empty when nothing does.
std::string fileProblem(const std::string& name);

// Why a file the installer's operations turn away cannot be used.
std::string whyNotOpen(const std::string& name);

}  // namespace tov::tool
