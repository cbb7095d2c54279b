#include "harness.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>

#include "core/run.h"
#include "screen/backend.h"

namespace tov::test {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("tovtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Files made read-only by a test must not stop the clean-up.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

InDirectory::InDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

RunResult runInstaller(const std::filesystem::path& dir, HeadlessBackend& keys) {
  RunResult result;
  InDirectory here(dir);
  resetRun();
  setBackend(&keys);
  try {
    result.status = MAIN();
  } catch (const KeyScriptExhausted&) {
    result.ranOutOfKeys = true;
  }
  setBackend(nullptr);
  result.out = keys.out;
  result.frames = keys.frames;
  result.bells = keys.bells;
  return result;
}

RunResult runInstaller(const std::filesystem::path& dir, std::initializer_list<KEYCODE> script) {
  HeadlessBackend keys(script);
  return runInstaller(dir, keys);
}

Session::Session() {
  resetRun();
  SCREEN = SCREENPTR();
  setBackend(&keys);
}

Session::~Session() { setBackend(nullptr); }

Installation::Installation() { fixtures::writeFile(exe(), fixtures::makeExecutable(block)); }

CONFIGBLOCK Installation::savedBlock() const {
  fixtures::Bytes bytes = exeBytes();
  CONFIGBLOCK b{};
  if (bytes.size() < std::size_t(BLOCKOFFSET) + BLOCKSIZE) throw std::runtime_error("short TOV.EXE");
  std::copy_n(bytes.begin() + BLOCKOFFSET, BLOCKSIZE, b.begin());
  return b;
}

}  // namespace tov::test
