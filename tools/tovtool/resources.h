// Opening resource files for the tool, locked, with a message that says why one did not
// open.
#pragma once
#include <string>

#include "cli.h"
#include "core/filelock.h"
#include "streams.h"

namespace tov::tool {

// An open resource file, locked for reading (shared) or for a change (exclusive), closed
// at the end of the scope. "-" reads the whole of standard input into memory first, for
// commands that only read; nothing else can hold that copy, so it needs no lock.
class OpenResourceFile {
 public:
  OpenResourceFile(const std::string& name, LockMode mode, Io& io);
  ~OpenResourceFile();
  OpenResourceFile(const OpenResourceFile&) = delete;
  OpenResourceFile& operator=(const OpenResourceFile&) = delete;
  int handle() const { return handle_; }
  bool ok() const { return handle_ > 0; }
  // Why it did not open.
  std::string why() const { return why_; }
  // True when it did not open because of its lock: another program held it, or a crash's
  // rollback journal beside it could not be applied. Not a fault of the file's structure.
  bool lockRefused() const { return lockRefused_; }
  // The refusal for a file that did not open: one line on io.err unless already told.
  int refuse(Io& io) const;
  // Hands the handle, and its lock, over to the caller.
  int release() {
    int h = handle_;
    handle_ = 0;
    return h;
  }

 private:
  std::string name_;
  int handle_ = 0;
  std::string why_;
  bool lockRefused_ = false;
  ReadablePath path_;
};

// Why a file the installer's operations turn away cannot be used.
std::string whyNotOpen(const std::string& name);

}  // namespace tov::tool
