// Runs the real installer in a temporary directory with a script of keys.
#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "fixtures.h"
#include "scratch.h"
#include "screen/headless.h"

namespace tov::test {

using fixtures::InDirectory;
using fixtures::TempDir;

struct RunResult {
  int status = -1;
  bool ranOutOfKeys = false;
  std::string out;            // standard output, code page 437
  std::vector<Frame> frames;  // one per key asked for
  int bells = 0;
};

using fixtures::InjectedState;

// resetRun and the injected state, then `arm`, then MAIN in `dir` with the headless backend
// and these keys (fixtures::runHeadless).
RunResult runInstaller(const std::filesystem::path& dir, HeadlessBackend& keys,
                       const std::function<void()>& arm = {});
RunResult runInstaller(const std::filesystem::path& dir, std::initializer_list<KEYCODE> keys,
                       const std::function<void()>& arm = {});

// Sets up the run state (texts, screen, a headless backend) without running MAIN, for
// tests of one piece, with nothing injected; restores the default backend and resets what
// the test injected on destruction.
class Session {
 public:
  Session();
  ~Session();
  HeadlessBackend keys;

 private:
  InjectedState injected_;
};

// The names in a directory, hidden ones included, sorted: a copy left behind shows here.
std::vector<std::string> filesIn(const std::filesystem::path& dir);

// A directory with a demo TOV.EXE in it.
struct Installation {
  TempDir dir;
  CONFIGBLOCK block = fixtures::demoBlock();
  Installation();
  std::filesystem::path exe() const { return dir / "TOV.EXE"; }
  fixtures::Bytes exeBytes() const { return fixtures::readFile(exe()); }
  CONFIGBLOCK savedBlock() const;
};

}  // namespace tov::test
