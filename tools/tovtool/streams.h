// Where tovtool's files are read and written. Every command opens its inputs and writes
// its outputs through these few functions, so that "-" means standard input or output
// everywhere, something other than a regular file is refused before it is waited on (a
// FIFO never hangs a command), binary data never reaches a terminal, and every file the
// tool writes is locked and replaced all or nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli.h"
#include "core/descriptor.h"
#include "core/filelock.h"
#include "core/result.h"

namespace tov::tool {

constexpr const char* STDIO = "-";

// The name a message uses: "standard input" or "standard output" for "-".
std::string nameOf(const std::string& name, bool output = false);

// A file that is changed in place must be named: false for "-", with one line on io.err.
bool canChangeInPlace(const std::string& name, Io& io);

// What keeps a file from being opened for update: "no such file", "not a regular file",
// "read-only file", or empty when nothing does.
std::string fileProblem(const std::string& name);

// The notice that tells the user, in one line on io.err, that another program holds `file`.
InUseNotice tellInUse(const std::string& file, Io& io);

// Takes the lock on `file` for the length of a command, `mode` as the command reads or
// writes it. When another program holds it, io.err gets one line and the wait is short;
// false, with a line that says the command gave up, when the file stayed in use (or when
// a crash's rollback journal beside it could not be applied). A file that is not there needs no
// lock, and neither does standard input ("-"), which no other program can change under the command.
bool lockForCommand(FileLock& lock, const std::string& file, LockMode mode, Io& io);

// What a failed lock means for a command: true where the command goes on (the lock was
// taken, or there is no file to lock); otherwise one line on io.err and false.
bool refuseLock(Io& io, const std::string& file, const Status& locked);

// Opens an existing file for reading without waiting on it; refused for a missing file,
// one that is not regular, or one that cannot be read.
Result<UniqueFd> openForReading(const std::string& name);

// All of `name`, or all of standard input for "-". On refusal, one line on io.err.
bool readInput(Io& io, const std::string& name, std::string& bytes);

// Up to `length` bytes of `name` from `offset` (fewer where it ends), and nothing more of
// it: a file is read at the offset, standard input read past up to it. However large the
// input, the memory it takes is `length`. On refusal, one line on io.err.
bool readSpan(Io& io, const std::string& name, uint64_t offset, std::size_t length,
              std::string& bytes);

// `bytes` onto standard output for "-" (binary data is refused for a terminal), or as the
// whole new content of the file `name`, all or nothing, under the file's exclusive lock.
// On refusal, one line on io.err.
bool writeOutput(Io& io, const std::string& name, std::string_view bytes, bool binary);

// A nameless file in memory that the handle layer can open by a path, for what is read
// from standard input or built before it is written out.
class ScratchFile {
 public:
  ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  bool ok() const { return fd_.valid(); }
  // A path that opens this file.
  std::string path() const;
  bool write(std::string_view bytes);
  bool read(std::string& bytes) const;

 private:
  UniqueFd fd_;
};

// A path the handle layer can open for a file that is only read: the name itself, or for
// "-" a scratch file holding all of standard input.
class ReadablePath {
 public:
  ReadablePath(const std::string& name, Io& io);
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<ScratchFile> scratch_;
  std::string path_;
  bool ok_ = true;
};

}  // namespace tov::tool
