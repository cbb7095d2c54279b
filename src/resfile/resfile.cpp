#include "resfile/resfile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/bytes.h"
#include "core/heap.h"
#include "resfile/handles.h"

namespace tov {
namespace {

constexpr int COUNTAT = 73;
constexpr uint16_t MAXCOUNT = 0xFFFF;
constexpr uint32_t NONUMBER = 0xFFFFFFFF;

using Type = std::array<char, 4>;

// The first four characters of a type name; a shorter name is padded with zeros rather
// than read past its end.
Type typeOf(const char* name) {
  Type t{};
  if (name != nullptr) std::memcpy(t.data(), name, strnlen(name, t.size()));
  return t;
}

bool sameType(const RFENTRY& e, const Type& t) { return std::memcmp(e.type, t.data(), 4) == 0; }

// A resource is named by its type and its whole 32-bit number.
auto named(const Type& type, uint32_t number) {
  return [type, number](const RFENTRY& e) { return sameType(e, type) && e.number == number; };
}

bool readEntry(int handle, RFENTRY& entry) {
  uint8_t raw[RFENTRYSIZE];
  if (DREAD(raw, RFENTRYSIZE, handle) != RFENTRYSIZE) return false;
  std::memcpy(entry.type, raw, 4);
  entry.number = getLe32(raw + 4);
  entry.size = getLe16(raw + 8);
  return true;
}

bool writeHeader(int handle, const RFHEADER& header) {
  uint8_t raw[RFHEADERSIZE];
  std::memcpy(raw, header.signature, sizeof header.signature);
  std::memcpy(raw + sizeof header.signature, header.reserved, sizeof header.reserved);
  putLe16(raw + COUNTAT, header.count);
  DSEEK(handle, 0, 0);
  return DWRITE(raw, RFHEADERSIZE, handle) == RFHEADERSIZE;
}

enum class Walked { Stopped, AllPassed, Broken };

// The walk every operation shares: entry after entry from the first resource, the
// position at each one's data while `stop` looks at it, then on behind that data. Each
// entry's place follows from the one before, so a callback may move the position
// anywhere. On Stopped the position is wherever `stop` left it.
template <class Stop>
Walked walkEntries(int handle, uint16_t count, RFENTRY& entry, Stop stop) {
  int64_t at = RFHEADERSIZE;  // where GETINFORF leaves the position
  for (uint32_t i = 0; i < count; ++i) {
    if (!readEntry(handle, entry)) return Walked::Broken;
    if (stop(entry, uint16_t(i))) return Walked::Stopped;
    at += RFENTRYSIZE + entry.size;
    // Past 2 GiB a position no longer fits: as good as the end of the file.
    if (at > INT32_MAX || DSEEK(handle, int32_t(at), 0) != at) return Walked::Broken;
  }
  return Walked::AllPassed;
}

// The lookups and changes stop at the first entry that matches.
template <class Match>
Found findEntry(int handle, uint16_t count, RFENTRY& entry, Match match) {
  switch (walkEntries(handle, count, entry, [&](const RFENTRY& e, uint16_t) { return match(e); })) {
    case Walked::Stopped: return Found::Yes;
    case Walked::AllPassed: return Found::No;
    case Walked::Broken: return Found::Unreadable;
  }
  return Found::Unreadable;
}

// Moving goes through a window far larger than one resource: a removal near the front of
// a large file then costs a few requests per megabyte, not per resource length. The bytes
// that land are the same whatever the window, since each window is read whole before any
// of it is written lower down.
constexpr uint32_t MOVEWINDOW = 1u << 20;

// Moves every byte from src up to end down by gap bytes. False when a read or a write
// fell short: the move stops there.
bool moveDown(int handle, uint8_t* window, uint32_t windowSize, uint32_t src, uint32_t gap,
              uint32_t end) {
  while (src < end) {
    uint32_t length = std::min(windowSize, end - src);
    DSEEK(handle, int32_t(src), 0);
    if (DREADLONG(window, length, handle) != length) return false;
    DSEEK(handle, int32_t(src - gap), 0);
    if (DWRITELONG(window, length, handle) != length) return false;
    src += length;
  }
  return true;
}

}  // namespace

int OPENRF(const char* name) {
  int handle = DOPEN(name);
  if (handle == 0) return 0;
  uint8_t raw[RFHEADERSIZE];
  if (DREAD(raw, RFHEADERSIZE, handle) != RFHEADERSIZE ||
      std::memcmp(raw, RFSIGNATURE, sizeof RFSIGNATURE) != 0) {
    DCLOSE(handle);
    return 0;
  }
  return handle;
}

int CLOSERF(int handle) { return DCLOSE(handle); }

int GETINFORF(RFHEADER* header, int handle) {
  uint8_t raw[RFHEADERSIZE];
  // Every operation starts here: whatever was read ahead before may have changed since.
  forgetReadAhead(handle);
  DSEEK(handle, 0, 0);
  if (DREAD(raw, RFHEADERSIZE, handle) != RFHEADERSIZE) return 0;
  std::memcpy(header->signature, raw, sizeof header->signature);
  std::memcpy(header->reserved, raw + sizeof header->signature, sizeof header->reserved);
  header->count = getLe16(raw + COUNTAT);
  return 1;
}

Found findRF(int handle, const char* type, uint32_t number, RFENTRY* entry) {
  RFHEADER header{};
  if (!GETINFORF(&header, handle)) return Found::Unreadable;
  return findEntry(handle, header.count, *entry, named(typeOf(type), number));
}

Found findNumberedRF(int handle, const char* type, uint16_t index, RFENTRY* entry) {
  RFHEADER header{};
  if (!GETINFORF(&header, handle)) return Found::Unreadable;
  Type wanted = typeOf(type);
  uint32_t seen = 0;
  return findEntry(handle, header.count, *entry,
                   [&](const RFENTRY& e) { return sameType(e, wanted) && seen++ == index; });
}

int GETRF(int handle, const char* type, uint32_t number, RFENTRY* entry) {
  return findRF(handle, type, number, entry) == Found::Yes ? 1 : 0;
}

int GETNUMBEREDRF(int handle, const char* type, uint16_t index, RFENTRY* entry) {
  return findNumberedRF(handle, type, index, entry) == Found::Yes ? 1 : 0;
}

int GETALLRF(int handle, const RFCALLBACK& callback) {
  RFHEADER header{};
  if (!GETINFORF(&header, handle) || !callback) return 0;
  RFENTRY entry{};
  return walkEntries(handle, header.count, entry, [&](RFENTRY& e, uint16_t index) {
           return callback(&e, handle, index) == 0;
         }) == Walked::AllPassed;
}

int GETDATARF(void* buffer, int handle, uint16_t size) {
  return DREAD(buffer, size, handle) == size ? 1 : 0;
}

int ADDRF(int handle, const char* type, uint32_t number, uint16_t size, const void* data) {
  RFHEADER header{};
  if (!GETINFORF(&header, handle)) return 0;
  // All ones is no number; and a full file would wrap its count to 0 and lose everything.
  if (number == NONUMBER || header.count == MAXCOUNT) return 0;
  RFENTRY last{};
  if (walkEntries(handle, header.count, last, [](const RFENTRY&, uint16_t) { return false; }) !=
      Walked::AllPassed)
    return 0;

  uint8_t raw[RFENTRYSIZE] = {};
  Type t = typeOf(type);
  std::memcpy(raw, t.data(), t.size());
  putLe32(raw + 4, number);
  putLe16(raw + 8, size);
  if (DWRITE(raw, RFENTRYSIZE, handle) != RFENTRYSIZE) return 0;
  if (size > 0 && DWRITE(data, size, handle) != size) return 0;

  header.count = uint16_t(header.count + 1);
  return writeHeader(handle, header) ? 1 : 0;
}

int REMOVERESRF(int handle, const RFENTRY* entry) {
  RFHEADER header{};
  if (!GETINFORF(&header, handle)) return 0;
  Type type{};
  std::memcpy(type.data(), entry->type, type.size());
  RFENTRY found{};
  if (findEntry(handle, header.count, found, named(type, entry->number)) != Found::Yes) return 0;

  int32_t data = DTELL(handle);
  int32_t end = DSEEK(handle, 0, 2);
  if (data < RFHEADERSIZE + RFENTRYSIZE || end < 0) return 0;
  // The whole resource, entry and data, in 32 bits: a 65535-byte resource is 65545.
  uint32_t gap = uint32_t(found.size) + RFENTRYSIZE;
  auto src = uint32_t(data) + found.size;
  uint32_t tail = uint32_t(end) > src ? uint32_t(end) - src : 0;
  uint32_t windowSize = std::max<uint32_t>(1, std::min(MOVEWINDOW, tail));
  HeapBuffer window = heapBuffer(windowSize);
  if (window == nullptr) return 0;
  bool moved = moveDown(handle, window.get(), windowSize, src, gap, uint32_t(end));

  // Even after a failed move the lower count is the better header: the part already
  // moved is then a sound chain. The failure is still reported.
  header.count = uint16_t(header.count - 1);
  bool written = writeHeader(handle, header);
  return moved && written ? 1 : 0;
}

}  // namespace tov
