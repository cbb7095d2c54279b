// A scratch directory and a headless run of the installer in it: what the tests and the
// screen-picture tool both need to run the real installer on files of their own.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "screen/headless.h"

namespace tov::fixtures {

// A fresh directory under the system's temporary directory, removed with everything in
// it when the object goes. Throws when it cannot be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "tovtest");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The installer works on bare file names: changes the working directory for the lifetime
// of the guard.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

struct HeadlessRun {
  int status = -1;            // MAIN's exit status, when it returned
  bool ranOutOfKeys = false;  // the script ended before the run did
};

// Puts back everything a test can inject into the program: file faults and the armed kill,
// failing allocations, and the lock wait.
void resetInjected();

// Resets the injected state when it goes, however its scope is left (a failed ASSERT, a
// thrown exception): whatever a test arms never reaches the next test.
class InjectedState {
 public:
  InjectedState() = default;
  ~InjectedState() { resetInjected(); }
  InjectedState(const InjectedState&) = delete;
  InjectedState& operator=(const InjectedState&) = delete;
};

// resetRun and resetInjected, then `arm` (the faults or lock wait this run is to meet), then
// MAIN in `dir` with `keys` as the backend; the default backend is back afterwards. Frames,
// output and bells stay in `keys`; what `arm` injected stays for the caller to inspect, and
// the caller's InjectedState puts it back.
HeadlessRun runHeadless(const std::filesystem::path& dir, HeadlessBackend& keys,
                        const std::function<void()>& arm = {});

}  // namespace tov::fixtures
