/*
 * Gives tests a throwaway directory and a way to run the installer's MAIN inside it on scripted
 * keys. runHeadless enters the directory, clears run and injected state, lets the caller arm
 * faults, and then installs the headless backend for as long as MAIN runs.
 */
#include "scratch.h"

#include <stdlib.h>

#include <system_error>

#include "core/filefaults.h"
#include "core/filelock.h"
#include "core/heap.h"
#include "run/run.h"
#include "screen/backend.h"

namespace tov::fixtures {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern then holds the new path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Files made read-only on purpose must not stop the clean-up.
  for (auto& entry : fs::recursive_directory_iterator(path_, ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // Errors land in ec so that the destructor never throws; a failed removal leaves the directory
  // behind.
  fs::remove_all(path_, ec);
}

InDirectory::InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

InDirectory::~InDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

void resetInjected() {
  clearFileFaults();
  failAllocation(0);
  setLockWait(LOCKWAIT);
}

HeadlessRun runHeadless(const fs::path& dir, HeadlessBackend& keys,
                        const std::function<void()>& arm) {
  HeadlessRun run;
  InDirectory here(dir);
  resetRun();
  resetInjected();
  if (arm) arm();
  setBackend(&keys);
  try {
    run.status = MAIN();
  } catch (const KeyScriptExhausted&) {
    // When the script runs dry, status keeps its -1.
    run.ranOutOfKeys = true;
  }
  setBackend(nullptr);
  return run;
}

}  // namespace tov::fixtures
