// Fuzzes the resource-file operations and the replacement texts with one file's bytes.
// The bytes go into an anonymous in-memory file (memfd) reached by its /proc path, so the
// operations see a real file that can be opened, read, written and grown, and nothing is
// ever left on disk, not even after a crash.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/texts.h"
#include "require.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"
#include "run/textres.h"

namespace tov {

using fuzz::require;

namespace {

int memoryFile() {
  static int fd = memfd_create("tovfuzz.res", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

uint16_t countOf(int fd) {
  uint8_t raw[2] = {};
  require(pread(fd, raw, 2, 73) == 2, "header still there");
  return getLe16(raw);
}

off_t lengthOf(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return info.st_size;
}

// Visits every resource the way the catalog loaders and the text loader do: some read
// a little of the data, some all of it, some move the position away.
int visit(RFENTRY* entry, int handle, uint16_t index) {
  std::vector<uint8_t> data(entry->size);
  switch (index % 3) {
    case 0: GETDATARF(data.data(), handle, entry->size); break;
    case 1:
      if (entry->size >= 8) GETDATARF(data.data(), handle, 8);
      break;
    default: DSEEK(handle, int32_t(index) * 7, 0); break;
  }
  return 1;
}

void exercise(int fd, const std::string& path) {
  int h = OPENRF(path.c_str());
  if (h == 0) return;
  RFHEADER header{};
  GETINFORF(&header, h);
  GETALLRF(h, visit);

  resetTexts();
  GETALLRF(h, LOADR);
  for (int n = 0; n < TEXTCOUNT; ++n) slotText(n);  // every slot printed as a format

  // The first resource, whatever it is, names the lookups, the addition and the removal.
  RFENTRY first{{'T', 'E', 'X', 'T'}, 0, 0};
  GETALLRF(h, [&first](RFENTRY* e, int, uint16_t) {
    first = *e;
    return 0;
  });
  char type[5] = {};
  std::memcpy(type, first.type, 4);
  RFENTRY found{};
  if (GETRF(h, type, first.number, &found)) {
    std::vector<uint8_t> data(found.size);
    GETDATARF(data.data(), h, found.size);
  }
  GETNUMBEREDRF(h, type, 1, &found);

  uint16_t count = countOf(fd);
  off_t length = lengthOf(fd);
  static const uint8_t added[12] = {'n', 'e', 'w', 0, 1, 2, 3, 4, 5, 6, 7, 8};
  if (ADDRF(h, type, first.number + 1, sizeof added, added)) {
    require(countOf(fd) == uint16_t(count + 1), "an addition counts one more");
    require(lengthOf(fd) >= length, "an addition never shortens");
  }
  count = countOf(fd);
  length = lengthOf(fd);
  if (REMOVERESRF(h, &first)) {
    require(countOf(fd) == uint16_t(count - 1), "a removal counts one less");
    require(lengthOf(fd) == length, "a removal keeps the length");
  }
  require(CLOSERF(h) == 0, "the handle closes");
}

}  // namespace
}  // namespace tov

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = tov::memoryFile();
  if (ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
  tov::exercise(fd, "/proc/self/fd/" + std::to_string(fd));
  return 0;
}
