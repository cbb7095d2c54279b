#include "run/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/config.h"
#include "core/filefaults.h"
#include "core/filelock.h"
#include "core/files.h"
#include "core/texts.h"
#include "drivers/drivers.h"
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
  return
      [file](const std::string& holder) { backend().writeOut(inUseLine(file, holder) + "\r\n"); };
}

std::string EXECUTABLEFAULT;

// Why `name` did not open for update, errno (set by the failed open) where the file
// itself does not say.
std::string faultOf(const char* name, int error) {
  switch (updatable(name)) {
    case Updatable::Missing: return "no such file";
    case Updatable::NotRegular: return "not a regular file";
    case Updatable::ReadOnly: return "read-only file";
    case Updatable::Yes: break;
  }
  return std::strerror(error);
}

void blankScreenForMessage() {
  setAttribute(ATTRPLAIN);
  clearScreen();
  moveTo(1, 23);
}

}  // namespace

const std::string& executableFault() { return EXECUTABLEFAULT; }

std::FILE* openForUpdate(const char* name) {
  if (updatable(name) != Updatable::Yes) return nullptr;
  return std::fopen(name, "rb+");
}

// A stream can take all 273 bytes into its buffer and fail only when it is flushed or
// closed, so neither counts as done before both have succeeded. The block lies inside one
// page of the file, so the one write leaves either the old block or the new one; it counts
// as saved only once it is on the disk.
bool writeBlockBack(std::FILE* exe) {
  std::size_t allowed = allowedBytes(FileRequest::Write, BLOCKSIZE);
  int fd = fileno(exe);
  bool ok = std::fseek(exe, BLOCKOFFSET, SEEK_SET) == 0 &&
            std::fwrite(THECONFIG.data(), 1, allowed, exe) == BLOCKSIZE && std::fflush(exe) == 0 &&
            fd >= 0 && requestAllowed(FileRequest::Sync) && fsync(fd) == 0;
  return std::fclose(exe) == 0 && ok;
}

void resetRun() {
  THECONFIG.fill(0);
  resetTexts();
  resetConsole();
  resetDrivers();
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
  if (exeLock.take(EXECUTABLE, LockMode::Exclusive, tellInUse(EXECUTABLE)) == LockResult::InUse)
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

  LockResult resLock = LockResult::NoFile;
  RESOURCEFH = openLockedRF(RESOURCEFILE, LockMode::Exclusive, tellInUse(RESOURCEFILE), resLock);
  if (resLock == LockResult::InUse) return 1;
  if (RESOURCEFH > 0) openCatalogs();

  for (;;) {
    KEYCODE k = SELECTPAGE();
    if (k == key::F1) EDITRUNTIME();
    if (k == key::F2) EDITFORMATS();
    if (k == key::F3 && driverPageOffered(DISPLAYDRIVERS)) EDITDRIVERS();
    if (k == key::F4 && driverPageOffered(PRINTERDRIVERS)) EDITPRINTERS();
    if (k == key::F5 && driverPageOffered(SCANNERDRIVERS)) EDITSCANNERS();
    if (k == key::F10) {
      blankScreenForMessage();
      bool saved = writeBlockBack(exe.release());
      say(saved ? IMSG1 : IMSG2);
      return saved ? 0 : 1;
    }
    if (k == key::F9) {
      blankScreenForMessage();
      backend().writeOut(slotText(IMSG3) + "\r\n");
      return 0;
    }
  }
}

}  // namespace tov
