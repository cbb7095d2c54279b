// tovtool: the installer's work from the command line, for scripts.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>

#include "cli.h"
#include "core/descriptor.h"

namespace {

// Standard output written with write(2), so that the first error (a full disk, a closed
// pipe) is known by its errno rather than lost in a stream's state.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int error() const { return error_; }

  // Flushes and closes the descriptor; false when anything written did not get through.
  bool finish() {
    sync();
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    return error_ == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (error_ == 0 && !tov::writeAll(fd_, pbase(), std::size_t(pptr() - pbase()))) error_ = errno;
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char buffer_[65536];
};

}  // namespace

int main(int argc, char** argv) {
  // The locale's characters only: numbers keep their point and messages their words
  // whatever LC_NUMERIC or LC_MESSAGES say.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  DescriptorOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  tov::tool::Io io{std::cin, out, std::cerr, isatty(STDOUT_FILENO) == 1};
  int status = tov::tool::REFUSED;
  // A library's own words ("std::bad_alloc", "filesystem error: ...") are no message for
  // a user; what went wrong is said in ours.
  try {
    status = tov::tool::run(args, io);
  } catch (const std::bad_alloc&) {
    std::cerr << "tovtool: out of memory\n";
  } catch (const std::exception&) {
    std::cerr << "tovtool: stopped by an internal error\n";
  }
  out.flush();
  if (output.finish()) return status;
  if (!io.changed.empty()) {
    // The work is done: a lost report must not pass for a refusal, nor end quietly.
    std::string files;
    for (const std::string& f : io.changed) files += (files.empty() ? "" : ", ") + f;
    std::cerr << "tovtool: standard output: " << std::strerror(output.error()) << "; " << files
              << " changed all the same\n";
    return tov::tool::CHANGEDOUTPUTLOST;
  }
  if (output.error() == EPIPE) {
    // The reader has gone: end as quietly as a filter killed by SIGPIPE would, whatever
    // this process inherited for the signal.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return tov::tool::REFUSED;
  }
  std::cerr << "tovtool: standard output: " << std::strerror(output.error()) << "\n";
  return tov::tool::REFUSED;
}
