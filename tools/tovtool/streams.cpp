/*
 * Routes the tool's reads and writes through one place, where "-" means standard input or output.
 * Reads open files without blocking and refuse anything but a regular file; writes take the file's
 * exclusive lock and replace it through a FileChange that is written and then committed, recording
 * the name in io.changed. ScratchFile keeps bytes in an anonymous memory file reachable as
 * /proc/self/fd/N, which ReadablePath uses to give standard input a path that path-only readers
 * can open.
 */
#include "streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "core/descriptor.h"
#include "core/filechange.h"
#include "core/files.h"

namespace tov::tool {
namespace {

bool readStandardInput(Io& io, std::string& bytes) {
  // Reading to the end sets failbit, which is expected; only badbit counts as a read failure.
  bytes.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
  return !io.in.bad();
}

}  // namespace

std::string nameOf(const std::string& name, bool output) {
  if (name != STDIO) return name;
  return output ? "standard output" : "standard input";
}

bool canChangeInPlace(const std::string& name, Io& io) {
  if (name != STDIO) return true;
  refuse(io, nameOf(name), "cannot be changed in place; name a file");
  return false;
}

std::string fileProblem(const std::string& name) {
  return whyNotUpdatable(updatable(name.c_str()));
}

InUseNotice tellInUse(const std::string& file, Io& io) {
  // The file name is captured by value and io by reference, so io must outlive the notice.
  return [&io, file](const std::string& holder) {
    io.err << "tovtool: " << inUseLine(file, holder) << "\n";
  };
}

bool refuseLock(Io& io, const std::string& file, const Status& locked) {
  switch (lockResultOf(locked)) {
    case LockResult::InUse: refuse(io, file, gaveUpLine()); return false;
    case LockResult::Interrupted: refuse(io, file, locked.why()); return false;
    case LockResult::Taken:
    case LockResult::NoFile:
    case LockResult::Replaced: return true;
  }
  // Reached only for a value outside the enumeration, which lets the command go on.
  return true;
}

bool lockForCommand(FileLock& lock, const std::string& file, LockMode mode, Io& io) {
  // A file that is not there needs no lock: the command says so itself.
  return file == STDIO || refuseLock(io, file, lock.take(file, mode, tellInUse(file, io)));
}

Result<UniqueFd> openForReading(const std::string& name) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be turned away.
  UniqueFd fd = openFd(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (!fd) {
    // A missing file and a symbolic-link loop get their own words; other errors carry the system's
    // message.
    if (errno == ENOENT) return failure(NOSUCHFILE);
    if (errno == ELOOP) return failure("a loop of symbolic links");
    return failure(std::string("cannot be read: ") + std::strerror(errno));
  }
  struct stat info {};
  // Only after fstat shows a regular file is O_NONBLOCK cleared, so later reads wait normally.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return failure("not a regular file");
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool readInput(Io& io, const std::string& name, std::string& bytes) {
  if (name == STDIO) {
    if (!readStandardInput(io, bytes)) return refuse(io, nameOf(name), "cannot be read"), false;
    return true;
  }
  Result<UniqueFd> fd = openForReading(name);
  if (!fd) return refuse(io, name, fd.why()), false;
  if (!readToEnd(fd->get(), bytes))
    return refuse(io, name, std::string("cannot be read: ") + std::strerror(errno)), false;
  return true;
}

bool readSpan(Io& io, const std::string& name, uint64_t offset, std::size_t length,
              std::string& bytes) {
  bytes.assign(length, '\0');
  if (name == STDIO) {
    // Standard input cannot seek, so the first offset bytes are read and dropped; gcount then
    // trims bytes when input ends early.
    io.in.ignore(std::streamsize(offset));
    io.in.read(bytes.data(), std::streamsize(length));
    if (io.in.bad()) return refuse(io, nameOf(name), "cannot be read"), false;
    bytes.resize(std::size_t(io.in.gcount()));
    return true;
  }
  Result<UniqueFd> fd = openForReading(name);
  if (!fd) return refuse(io, name, fd.why()), false;
  // A file that ends before offset+length gives a short count, and bytes is cut to it.
  ssize_t got = readAll(fd->get(), bytes.data(), length, off_t(offset));
  if (got < 0)
    return refuse(io, name, std::string("cannot be read: ") + std::strerror(errno)), false;
  bytes.resize(std::size_t(got));
  return true;
}

bool writeOutput(Io& io, const std::string& name, std::string_view bytes, bool binary) {
  if (name == STDIO) {
    // Only binary output is refused on a terminal; text goes through.
    if (binary && io.outIsTerminal)
      return refuse(io, nameOf(name, true), "is a terminal; binary data goes to a file or a pipe"),
             false;
    io.out.write(bytes.data(), std::streamsize(bytes.size()));
    return true;
  }
  struct stat info {};
  // A failed stat means no file yet, which is fine since one is created; only an existing
  // non-regular file is refused.
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return refuse(io, name, "not a regular file"), false;
  FileLock lock;
  // The lock is taken before leftover copies are removed, so their removal cannot race another
  // writer.
  if (!lockForCommand(lock, name, LockMode::Exclusive, io)) return false;
  removeLeftoverCopies(name);
  FileChange change(name);
  Status done = change.write(bytes);
  // Commit runs only after a complete write; either failure leaves the file as it was.
  if (done) done = change.commit();
  if (!done) return refuse(io, name, done.why() + "; nothing written"), false;
  io.changed.push_back(name);
  // Leftovers after a successful commit are reported on io.err but do not make the write fail.
  if (!change.leftOver().empty())
    io.err << "tovtool: " << name << ": " << change.leftOver() << "\n";
  return true;
}

// If memfd_create fails, fd_ is invalid and write and read both return false.
ScratchFile::ScratchFile() : fd_(::memfd_create("tovtool", MFD_CLOEXEC)) {}

std::string ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

bool ScratchFile::write(std::string_view bytes) {
  // Rewinding and truncating first makes each write replace the whole content.
  return fd_ && ::lseek(fd_.get(), 0, SEEK_SET) == 0 && ::ftruncate(fd_.get(), 0) == 0 &&
         writeAll(fd_.get(), bytes.data(), bytes.size());
}

bool ScratchFile::read(std::string& bytes) const {
  bytes.clear();
  return fd_ && ::lseek(fd_.get(), 0, SEEK_SET) == 0 && readToEnd(fd_.get(), bytes);
}

ReadablePath::ReadablePath(const std::string& name, Io& io) : path_(name) {
  // A named file keeps its own path with ok_ true; whether it opens is found out later.
  if (name != STDIO) return;
  std::string bytes;
  scratch_ = std::make_unique<ScratchFile>();
  // ok_ turns false if standard input cannot be read or the scratch file cannot hold it; the path
  // is set either way.
  ok_ = readStandardInput(io, bytes) && scratch_->write(bytes);
  path_ = scratch_->path();
}

}  // namespace tov::tool
