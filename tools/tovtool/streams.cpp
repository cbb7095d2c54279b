#include "streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "core/filechange.h"
#include "core/files.h"

namespace tov::tool {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(std::size_t(put));
  }
  return true;
}

bool readStandardInput(Io& io, std::string& bytes) {
  bytes.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
  return !io.in.bad();
}

bool readAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, std::size_t(got));
  }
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
  switch (updatable(name.c_str())) {
    case Updatable::Missing: return NOSUCHFILE;
    case Updatable::NotRegular: return "not a regular file";
    case Updatable::ReadOnly: return "read-only file";
    case Updatable::Yes: return "";
  }
  return "";
}

InUseNotice tellInUse(const std::string& file, Io& io) {
  return [&io, file](const std::string& holder) {
    io.err << "tovtool: " << inUseLine(file, holder) << "\n";
  };
}

bool lockForCommand(FileLock& lock, const std::string& file, LockMode mode, Io& io) {
  return file == STDIO || lock.take(file, mode, tellInUse(file, io)) != LockResult::InUse;
}

int openForReading(const std::string& name, std::string& why) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be turned away.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = errno == ENOENT ? NOSUCHFILE : std::string("cannot be read: ") + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool readInput(Io& io, const std::string& name, std::string& bytes) {
  if (name == STDIO) {
    if (!readStandardInput(io, bytes)) return refuse(io, nameOf(name), "cannot be read"), false;
    return true;
  }
  std::string why;
  int fd = openForReading(name, why);
  if (fd < 0) return refuse(io, name, why), false;
  bool ok = readAll(fd, bytes);
  int error = errno;
  ::close(fd);
  if (!ok) return refuse(io, name, std::string("cannot be read: ") + std::strerror(error)), false;
  return true;
}

bool writeOutput(Io& io, const std::string& name, std::string_view bytes, bool binary) {
  if (name == STDIO) {
    if (binary && io.outIsTerminal)
      return refuse(io, nameOf(name, true), "is a terminal; binary data goes to a file or a pipe"),
             false;
    io.out.write(bytes.data(), std::streamsize(bytes.size()));
    return true;
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return refuse(io, name, "not a regular file"), false;
  FileLock lock;
  if (!lockForCommand(lock, name, LockMode::Exclusive, io)) return false;
  std::string why;
  if (!replaceFile(name, bytes, why)) return refuse(io, name, why + "; nothing written"), false;
  return true;
}

ScratchFile::ScratchFile() { fd_ = ::memfd_create("tovtool", MFD_CLOEXEC); }

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

bool ScratchFile::write(std::string_view bytes) {
  return fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && ::ftruncate(fd_, 0) == 0 &&
         writeAll(fd_, bytes);
}

bool ScratchFile::read(std::string& bytes) const {
  bytes.clear();
  return fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && readAll(fd_, bytes);
}

ReadablePath::ReadablePath(const std::string& name, Io& io) : path_(name) {
  if (name != STDIO) return;
  std::string bytes;
  scratch_ = std::make_unique<ScratchFile>();
  ok_ = readStandardInput(io, bytes) && scratch_->write(bytes);
  path_ = scratch_->path();
}

}  // namespace tov::tool
