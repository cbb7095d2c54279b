#include "run/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/config.h"
#include "core/filelock.h"
#include "core/files.h"
#include "core/texts.h"
#include "drivers/drivers.h"
#include "drivers/page.h"
#include "pages/formats.h"
#include "pages/menu.h"
#include "pages/runtime.h"
#include "resfile/changes.h"
#include "resfile/resfile.h"
#include "run/textres.h"
#include "screen/backend.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/keys.h"

namespace tov {

namespace {

constexpr const char* EXECUTABLE = "TOV.EXE";

void say(int textNumber) { backend().writeOut(slotText(textNumber)); }

struct CloseStream {
  // Only streams that were never written reach this: the save closes its own and checks it.
  void operator()(std::FILE* f) const { (void)std::fclose(f); }
};

// One line when another program holds a file the run needs; the run then waits a little
// and, if the file stays in use, ends having touched nothing.
InUseNotice tellInUse(const char* file) {
  return [file](const std::string& holder) {
    backend().writeOut("tovinstl: " + inUseLine(file, holder) + "\r\n");
  };
}

// True where the run goes on: the lock is held, or the file is not there (the run says so
// itself). Otherwise the line that says why the run ends.
template <class R>
bool refuseLock(const char* file, const R& locked) {
  switch (lockResultOf(locked)) {
    case LockResult::InUse:
      backend().writeOut("tovinstl: " + std::string(file) + ": " + gaveUpLine() + "\r\n");
      return false;
    case LockResult::Interrupted:
      backend().writeOut("tovinstl: " + std::string(file) + ": " + locked.why() + "\r\n");
      return false;
    default: return true;
  }
}

std::string EXECUTABLEFAULT;

// Why `name` did not open for update, errno (set by the failed open) where the file
// itself does not say.
std::string faultOf(const char* name, int error) {
  Updatable verdict = updatable(name);
  return verdict == Updatable::Yes ? std::strerror(error) : whyNotUpdatable(verdict);
}

// A change a driver page could not make, said again where the screen no longer hides it.
void sayDriverPageFailures() {
  for (const std::string& line : driverPageFailures())
    backend().writeOut("tovinstl: " + line + "\r\n");
}

void blankScreenForMessage() {
  setAttribute(ATTRPLAIN);
  clearScreen();
  moveTo(1, 23);
}

}  // namespace

const std::string& executableFault() { return EXECUTABLEFAULT; }

void resetRun() {
  THECONFIG.fill(0);
  resetTexts();
  resetConsole();
  resetDrivers();
  clearDriverPageFailures();
  // A run that ended early (a test's key script ran out) leaves its files open.
  for (int* handle : {&RESOURCEFH, &DRIVERSFH, &PRINTERSFH, &SCANNERSFH}) {
    if (*handle > 0) CLOSERF(*handle);
    *handle = -1;
  }
  RESOURCEPATH = RESOURCEFILE;
  EXECUTABLEFAULT.clear();
}

int MAIN() {
  SCREEN = SCREENPTR();
  LOADTEXTRES();

  // One installer or tool at a time changes these files: the run holds both locks to its
  // end (TOV.RES's goes with its handle, into every copy that replaces the file).
  FileLock exeLock;
  if (Status locked = exeLock.take(EXECUTABLE, LockMode::Exclusive, tellInUse(EXECUTABLE));
      !refuseLock(EXECUTABLE, locked))
    return 1;

  // Closed on every way out, including a test whose key script runs out mid-run.
  std::unique_ptr<std::FILE, CloseStream> exe(openForUpdate(EXECUTABLE));
  if (exe == nullptr) {
    EXECUTABLEFAULT = faultOf(EXECUTABLE, errno);
    say(IMSG6);
    return 1;
  }
  readBlock(exe.get(), THECONFIG);
  switch (checkBlock(THECONFIG)) {
    case BlockCheck::NoSignature: say(IMSG5); return 1;
    case BlockCheck::WrongVersion: say(IMSG4); return 1;
    case BlockCheck::Valid: break;
  }

  Result<int> res = openLockedRF(RESOURCEFILE, LockMode::Exclusive, tellInUse(RESOURCEFILE));
  if (!refuseLock(RESOURCEFILE, res)) return 1;
  RESOURCEFH = res ? res.value() : 0;
  if (RESOURCEFH > 0) openCatalogs();

  for (;;) {
    const DriverPages offered = {driverPageOffered(runTarget(DISPLAYDRIVERS)),
                                 driverPageOffered(runTarget(PRINTERDRIVERS)),
                                 driverPageOffered(runTarget(SCANNERDRIVERS))};
    KEYCODE k = SELECTPAGE(offered);
    if (k == key::F1) EDITRUNTIME();
    if (k == key::F2) EDITFORMATS();
    if (k == key::F3 && offered[0]) EDITDRIVERS();
    if (k == key::F4 && offered[1]) EDITPRINTERS();
    if (k == key::F5 && offered[2]) EDITSCANNERS();
    if (k == key::F10) {
      blankScreenForMessage();
      bool saved = writeBlockBack(exe.release(), THECONFIG);
      say(saved ? IMSG1 : IMSG2);
      sayDriverPageFailures();
      return saved ? 0 : 1;
    }
    if (k == key::F9) {
      blankScreenForMessage();
      backend().writeOut(slotText(IMSG3) + "\r\n");
      sayDriverPageFailures();
      return 0;
    }
  }
}

}  // namespace tov
