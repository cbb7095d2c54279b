// Runs the real installer in a temporary directory with a script of keys.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "fixtures.h"
#include "screen/headless.h"

namespace tov::test {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the guard.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir);
  ~InDirectory();

 private:
  std::filesystem::path previous_;
};

struct RunResult {
  int status = -1;
  bool ranOutOfKeys = false;
  std::string out;             // standard output, code page 437
  std::vector<Frame> frames;   // one per key asked for
  int bells = 0;
};

// resetRun, then MAIN in `dir` with the headless backend and these keys.
RunResult runInstaller(const std::filesystem::path& dir, HeadlessBackend& keys);
RunResult runInstaller(const std::filesystem::path& dir, std::initializer_list<KEYCODE> keys);

// Sets up the run state (texts, screen, a headless backend) without running MAIN, for
// tests of one piece; restores the default backend on destruction.
class Session {
 public:
  Session();
  ~Session();
  HeadlessBackend keys;
};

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
