/*
 * Runs the installer headlessly and gathers what the backend recorded. It also sets up and tears
 * down a test session, lists a directory and builds and reads back a demo executable's
 * configuration block. Both runInstaller overloads end in fixtures::runHeadless; the list overload
 * only wraps its keys in a HeadlessBackend. Session points the global backend at its own keys and
 * passes setBackend a null pointer on destruction, so it must outlive every use of that backend.
 */
#include "harness.h"

#include <algorithm>
#include <stdexcept>

#include "run/run.h"
#include "screen/backend.h"

namespace tov::test {

RunResult runInstaller(const std::filesystem::path& dir, HeadlessBackend& keys,
                       const std::function<void()>& arm) {
  fixtures::HeadlessRun run = fixtures::runHeadless(dir, keys, arm);
  RunResult result;
  result.status = run.status;
  result.ranOutOfKeys = run.ranOutOfKeys;
  result.out = keys.out;
  result.frames = keys.frames;
  result.bells = keys.bells;
  return result;
}

RunResult runInstaller(const std::filesystem::path& dir, std::initializer_list<KEYCODE> script,
                       const std::function<void()>& arm) {
  HeadlessBackend keys(script);
  return runInstaller(dir, keys, arm);
}

Session::Session() {
  resetRun();
  fixtures::resetInjected();
  SCREEN = SCREENPTR();
  setBackend(&keys);
}

Session::~Session() { setBackend(nullptr); }

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Installation::Installation() { fixtures::writeFile(exe(), fixtures::makeExecutable(block)); }

CONFIGBLOCK Installation::savedBlock() const {
  fixtures::Bytes bytes = exeBytes();
  CONFIGBLOCK b{};
  // The file must hold at least BLOCKOFFSET + BLOCKSIZE bytes, or copy_n would read past its end.
  if (bytes.size() < std::size_t(BLOCKOFFSET) + BLOCKSIZE)
    throw std::runtime_error("short TOV.EXE");
  std::copy_n(bytes.begin() + BLOCKOFFSET, BLOCKSIZE, b.begin());
  return b;
}

}  // namespace tov::test
