// tovtool res: look inside resource files and change them as the installer does.
#include <functional>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "core/cp437.h"
#include "driver_info.h"
#include "resfile/changes.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"
#include "resources.h"
#include "streams.h"
#include "unicode.h"

namespace tov::tool {
namespace {

// One row of a listing; driver is filled only for types that name a driver kind.
struct Listed {
  uint16_t index;
  std::string type;  // code page 437
  uint32_t number;
  uint16_t size;
  int32_t offset;  // of the 10-byte entry
  DriverInfo driver;
};

// A problem found by resCheck and where it is: an entry's offset, the offset past the last entry
// read, or 0 when the file could not be opened.
struct Fault {
  int32_t offset;
  std::string message;  // code page 437: it may quote a type or a name
};

// Reads `size` bytes of the current resource's data. `complete` is true for an empty resource
// without any read, and otherwise only when GETDATARF returns nonzero. The vector keeps its full
// size either way.
std::vector<uint8_t> readData(int handle, uint16_t size, bool& complete) {
  std::vector<uint8_t> data(size);
  complete = size == 0 || GETDATARF(data.data(), handle, size) != 0;
  return data;
}

// Pads on the left to `width`; longer text is returned whole, never cut.
std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A text row of the listing; the type and the name are code page 437, padded before they
// are converted so that the columns hold in any locale.
std::string listingRow(const Listed& it) {
  // Widths 5, 10, 6 and 7 line up with the header line that printListing prints.
  std::string row = rightAligned(std::to_string(it.index), 5) + " " + cp437Line(it.type) + " " +
                    rightAligned(std::to_string(it.number), 10) + " " +
                    rightAligned(std::to_string(it.size), 6) + " " +
                    rightAligned(std::to_string(it.offset), 7);
  // Driver types get one more column: the name when valid, otherwise the fault in parentheses,
  // which for an unsigned resource is the missing signature.
  if (!it.driver.kind.empty())
    row += "  " + it.driver.kind + ": " +
           (it.driver.valid ? cp437Line(it.driver.name) : "(" + it.driver.fault + ")");
  return row;
}

std::string jsonOrNull(const std::string& cp437, bool present) {
  return present ? jsonCp437(cp437) : "null";
}

void printListing(const std::string& file, const std::vector<Listed>& items, bool json, Io& io) {
  if (!json) {
    io.out << "index type     number   size  offset  driver\n";
    for (const Listed& it : items) io.out << listingRow(it) << "\n";
    return;
  }
  // In JSON, driver is the kind or null, name is set only for a valid driver, and fault only for a
  // driver type that is not valid.
  std::vector<std::string> objects;
  objects.reserve(items.size());
  for (const Listed& it : items) {
    bool driver = !it.driver.kind.empty();
    objects.push_back(
        "{\"index\": " + std::to_string(it.index) + ", \"type\": " + jsonCp437(it.type) +
        ", \"number\": " + std::to_string(it.number) + ", \"size\": " + std::to_string(it.size) +
        ", \"offset\": " + std::to_string(it.offset) +
        ", \"driver\": " + jsonOrNull(it.driver.kind, driver) +
        ", \"name\": " + jsonOrNull(it.driver.name, it.driver.valid) +
        ", \"fault\": " + jsonOrNull(it.driver.fault, driver && !it.driver.valid) + "}");
  }
  io.out << jsonAnswer(nameOf(file), {}, "resources", objects);
}

// Parses operands 1 and 2; on a bad one, status gets usage's result and false is returned.
bool typeAndNumber(const Invocation& call, std::string& type, uint32_t& number, Io& io,
                   int& status) {
  if (!parseType(call.operands[1], type)) {
    status = usage(io, call, "TYPE must be exactly four characters: " + shown(call.operands[1]));
    return false;
  }
  if (!parseNumber(call.operands[2], number)) {
    status = usage(io, call, "NUMBER must be a 32-bit number: " + shown(call.operands[2]));
    return false;
  }
  return true;
}

// Runs `act` on the first resource of the TYPE and NUMBER given as operands 1 and 2, with
// the file locked as `mode` says.
template <class Act>
int withResource(const Invocation& call, LockMode mode, Io& io, Act act) {
  std::string type;
  uint32_t number = 0;
  int status = DONE;
  if (!typeAndNumber(call, type, number, io, status)) return status;
  const std::string& file = call.operands[0];
  OpenResourceFile rf(file, mode, io);
  if (!rf.ok()) return rf.refuse(io);
  RFENTRY entry{};
  // Unreadable means the search could not read as far as the file's last resource.
  Found found = findRF(rf.handle(), type.c_str(), number, &entry);
  if (found == Found::Unreadable)
    return refuse(io, nameOf(file), "cannot be read to its last resource");
  if (found == Found::No)
    return refuse(io, nameOf(file),
                  "no " + cp437Line(type) + " resource numbered " + shown(call.operands[2]));
  // The file stays open and locked while `act` runs, and its result becomes the command's status.
  return act(rf.handle(), entry);
}

// Runs `change` on a copy of FILE that takes its place only when the change succeeded.
int changeFile(const std::string& file, int handle, const std::function<bool(int)>& change,
               const std::string& failure, Io& io) {
  // changeRF's own reason is preferred; `failure` is the caller's fallback when it gives none.
  std::string leftOver;
  Status changed = changeRF(file.c_str(), handle, change, &leftOver);
  if (!changed)
    return refuse(io, file,
                  (changed.why().empty() ? failure : changed.why()) + "; nothing changed");
  io.changed.push_back(file);
  // After a success, anything changeRF left to report is printed as a warning, and the file still
  // counts as changed.
  if (!leftOver.empty()) io.err << "tovtool: " << file << ": " << leftOver << "\n";
  return DONE;
}

}  // namespace

int resList(const Invocation& call, Io& io) {
  const std::string& file = call.operands[0];
  OpenResourceFile rf(file, LockMode::Shared, io);
  if (!rf.ok()) return rf.refuse(io);
  std::vector<Listed> items;
  // The callback is reached with the handle at the entry's data, so the entry itself starts
  // RFENTRYSIZE bytes before it; returning 1 continues the walk.
  int walked = GETALLRF(rf.handle(), [&](RFENTRY* e, int h, uint16_t index) {
    Listed item{index, std::string(e->type, 4), e->number, e->size, DTELL(h) - RFENTRYSIZE, {}};
    if (driverKindOfType(item.type) != nullptr) {
      bool complete = false;
      std::vector<uint8_t> data = readData(h, e->size, complete);
      // Data that is cut short is judged as empty, which describeDriver reports as having no
      // signature.
      if (!complete) data.clear();
      item.driver = describeDriver(item.type, data);
    }
    items.push_back(item);
    return 1;
  });
  // The listing is printed before a short walk is refused, so every entry that could be read still
  // shows.
  printListing(file, items, call.json(), io);
  if (!walked)
    return refuse(io, nameOf(file), "the count promises more resources than the file holds");
  return DONE;
}

int resCheck(const Invocation& call, Io& io) {
  const std::string& file = call.operands[0];
  std::vector<Fault> faults;
  uint16_t count = 0;
  OpenResourceFile rf(file, LockMode::Shared, io);
  if (!rf.ok()) {
    // A lock refusal ends the command; any other failure to open becomes a fault at offset 0 and
    // is reported like the rest.
    if (rf.lockRefused()) return rf.refuse(io);
    faults.push_back({0, rf.why()});
  } else {
    int h = rf.handle();
    // The file's length, taken from DSEEK with origin 2, is what every entry's data is measured
    // against.
    int32_t length = DSEEK(h, 0, 2);
    RFHEADER header{};
    GETINFORF(&header, h);
    count = header.count;
    uint16_t visited = 0;
    int32_t next = RFHEADERSIZE;
    int walked = GETALLRF(h, [&](RFENTRY* e, int handle, uint16_t) {
      int32_t data = DTELL(handle);
      int32_t entry = data - RFENTRYSIZE;
      ++visited;
      // Set before the size check, so that a count promising more points at where the next entry
      // would start.
      next = data + e->size;
      std::string type(e->type, 4);
      // Catches data that runs past the end of the file. With length 100, data at 90 and size 20,
      // the fault says it needs 20 data bytes and the file ends after 10. The walk then goes on.
      if (data + int32_t(e->size) > length) {
        faults.push_back({entry, "resource " + std::to_string(visited - 1) + " (" + type + " " +
                                     std::to_string(e->number) + ") needs " +
                                     std::to_string(e->size) + " data bytes, the file ends after " +
                                     std::to_string(length - data)});
        return 1;
      }
      if (driverKindOfType(type) != nullptr) {
        bool complete = false;
        std::vector<uint8_t> bytes = readData(handle, e->size, complete);
        DriverInfo info = describeDriver(type, bytes);
        // Only a signed driver that fails a later check is a fault; a driver-typed resource
        // without the signature is not.
        if (info.signed_ && !info.valid)
          faults.push_back(
              {entry, info.kind + " driver " + std::to_string(e->number) + ": " + info.fault});
      }
      return 1;
    });
    // A walk that stops short means the header's count exceeds the entries present.
    if (!walked)
      faults.push_back({next, "the count says " + std::to_string(header.count) +
                                  " resources, the file holds " + std::to_string(visited)});
  }
  if (call.json()) {
    std::vector<std::string> objects;
    objects.reserve(faults.size());
    for (const Fault& f : faults)
      objects.push_back("{\"offset\": " + std::to_string(f.offset) +
                        ", \"fault\": " + jsonCp437(f.message) + "}");
    io.out << jsonAnswer(nameOf(file), {{"resources", std::to_string(count)}}, "faults", objects);
  } else {
    for (const Fault& f : faults)
      io.out << shown(nameOf(file)) << ": offset " << f.offset << ": " << cp437Line(f.message)
             << "\n";
    // The all-clear line exists only in text mode; JSON carries the count in its own field.
    if (faults.empty()) io.out << shown(nameOf(file)) << ": " << count << " resources, no faults\n";
  }
  // Any fault, an open failure included, makes the command refuse.
  return faults.empty() ? DONE : REFUSED;
}

int resExtract(const Invocation& call, Io& io) {
  return withResource(call, LockMode::Shared, io, [&](int handle, const RFENTRY& entry) {
    bool complete = false;
    std::vector<uint8_t> data = readData(handle, entry.size, complete);
    // Nothing is written when the data cannot be read in full.
    if (!complete) return refuse(io, nameOf(call.operands[0]), "the resource's data is cut short");
    std::string bytes(data.begin(), data.end());
    return writeOutput(io, call.valueOr("-o", STDIO), bytes, true) ? DONE : REFUSED;
  });
}

int resAdd(const Invocation& call, Io& io) {
  std::string type;
  uint32_t number = 0;
  int status = DONE;
  if (!typeAndNumber(call, type, number, io, status)) return status;
  const std::string& file = call.operands[0];
  const std::string& dataFile = call.operands[3];
  // Checked before the data file is read, so no input is read for a file that cannot be changed.
  if (!canChangeInPlace(file, io)) return REFUSED;
  // One byte past the limit is enough to refuse: a larger input is never read further.
  std::string data;
  if (!readSpan(io, dataFile, 0, 0x10000, data)) return REFUSED;
  if (data.size() > 0xFFFF) return refuse(io, nameOf(dataFile), "larger than 65535 bytes");
  if (number == 0xFFFFFFFF) return refuse(io, file, "the number 0xFFFFFFFF cannot be stored");
  OpenResourceFile rf(file, LockMode::Exclusive, io);
  if (!rf.ok()) return rf.refuse(io);
  RFHEADER header{};
  // The full count is refused only when the header could be read; otherwise the add goes ahead.
  if (GETINFORF(&header, rf.handle()) && header.count == 0xFFFF)
    return refuse(io, file, "the file already holds 65535 resources");
  return changeFile(
      file, rf.handle(),
      [&](int copy) {
        // The cast keeps the whole size, which the check above held to 65535.
        return ADDRF(copy, type.c_str(), number, uint16_t(data.size()), data.data()) == 1;
      },
      "the resource could not be written", io);
}

int resRemove(const Invocation& call, Io& io) {
  // The file's fitness for change is checked before its lock is taken and the resource looked up.
  if (!canChangeInPlace(call.operands[0], io)) return REFUSED;
  return withResource(call, LockMode::Exclusive, io, [&](int handle, const RFENTRY& entry) {
    // The entry found in the open file tells REMOVERESRF which resource to drop from the copy.
    return changeFile(
        call.operands[0], handle, [&](int copy) { return REMOVERESRF(copy, &entry) == 1; },
        "the resource could not be removed", io);
  });
}

}  // namespace tov::tool
