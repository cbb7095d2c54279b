// tovtool res: look inside resource files and change them as the installer does.
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <vector>

#include "cli.h"
#include "core/heap.h"
#include "driver_info.h"
#include "resfile/changes.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"
#include "resources.h"

namespace tov::tool {
namespace {

constexpr const char* SYNOPSIS =
    "tovtool res list FILE [--json] | check FILE | extract FILE TYPE NUMBER -o OUT |\n"
    "       add FILE TYPE NUMBER DATA | remove FILE TYPE NUMBER";

struct Listed {
  uint16_t index;
  std::string type;
  uint32_t number;
  uint16_t size;
  int32_t offset;  // of the 10-byte entry
  DriverInfo driver;
};

std::string printableType(const std::string& type) {
  std::string s;
  for (unsigned char c : type) s += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return s;
}

std::vector<uint8_t> readData(int handle, uint16_t size, bool& complete) {
  std::vector<uint8_t> data(size);
  complete = size == 0 || GETDATARF(data.data(), handle, size) != 0;
  return data;
}

int list(const Args& a, Io& io) {
  if (a.words.size() != 2) return usage(io, SYNOPSIS, "res list takes one FILE");
  const std::string& file = a.words[1];
  OpenResourceFile rf(file, LockMode::Shared, io);
  if (!rf.ok()) return rf.refuse(io);
  std::vector<Listed> items;
  int walked = GETALLRF(rf.handle(), [&](RFENTRY* e, int h, uint16_t index) {
    Listed item{index, std::string(e->type, 4), e->number, e->size, DTELL(h) - RFENTRYSIZE, {}};
    if (driverKindOfType(item.type) != nullptr) {
      bool complete = false;
      std::vector<uint8_t> data = readData(h, e->size, complete);
      if (!complete) data.clear();
      item.driver = describeDriver(item.type, data);
    }
    items.push_back(item);
    return 1;
  });
  if (a.json) {
    io.out << "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Listed& it = items[i];
      io.out << (i ? ",\n " : "") << "{\"index\": " << it.index
             << ", \"type\": " << jsonString(printableType(it.type))
             << ", \"number\": " << it.number << ", \"size\": " << it.size
             << ", \"offset\": " << it.offset;
      if (!it.driver.kind.empty()) {
        io.out << ", \"driver\": " << jsonString(it.driver.kind);
        if (it.driver.valid) io.out << ", \"name\": " << jsonString(it.driver.name);
      }
      io.out << "}";
    }
    io.out << "]\n";
  } else {
    io.out << "index type  number      size  offset  driver\n";
    for (const Listed& it : items) {
      io.out << std::setw(5) << it.index << " " << std::left << std::setw(5)
             << printableType(it.type) << std::right << std::setw(10) << it.number << " "
             << std::setw(6) << it.size << " " << std::setw(7) << it.offset;
      if (!it.driver.kind.empty())
        io.out << "  " << it.driver.kind << ": "
               << (it.driver.valid ? it.driver.name : "(" + it.driver.fault + ")");
      io.out << "\n";
    }
  }
  if (!walked) return refuse(io, file, "the count promises more resources than the file holds");
  return DONE;
}

int check(const Args& a, Io& io) {
  if (a.words.size() != 2) return usage(io, SYNOPSIS, "res check takes one FILE");
  const std::string& file = a.words[1];
  OpenResourceFile rf(file, LockMode::Shared, io);
  if (!rf.ok()) {
    if (!rf.why().empty()) io.out << file << ": offset 0: " << rf.why() << "\n";
    return REFUSED;
  }
  int h = rf.handle();
  int32_t length = DSEEK(h, 0, 2);
  RFHEADER header{};
  GETINFORF(&header, h);
  int faults = 0;
  uint16_t visited = 0;
  int32_t next = RFHEADERSIZE;
  int walked = GETALLRF(h, [&](RFENTRY* e, int handle, uint16_t) {
    int32_t data = DTELL(handle);
    int32_t entry = data - RFENTRYSIZE;
    ++visited;
    next = data + e->size;
    if (data + int32_t(e->size) > length) {
      io.out << file << ": offset " << entry << ": resource " << visited - 1 << " ("
             << printableType(std::string(e->type, 4)) << " " << e->number << ") needs " << e->size
             << " data bytes, the file ends after " << length - data << "\n";
      ++faults;
      return 1;
    }
    std::string type(e->type, 4);
    if (driverKindOfType(type) != nullptr) {
      bool complete = false;
      std::vector<uint8_t> bytes = readData(handle, e->size, complete);
      DriverInfo info = describeDriver(type, bytes);
      if (info.signed_ && !info.valid) {
        io.out << file << ": offset " << entry << ": " << info.kind << " driver " << e->number
               << ": " << info.fault << "\n";
        ++faults;
      }
    }
    return 1;
  });
  if (!walked) {
    io.out << file << ": offset " << next << ": the count says " << header.count
           << " resources, the file holds " << visited << "\n";
    ++faults;
  }
  if (faults > 0) return REFUSED;
  io.out << file << ": " << header.count << " resources, no faults\n";
  return DONE;
}

bool typeAndNumber(const Args& a, std::string& type, uint32_t& number, Io& io, int& status) {
  if (!parseType(a.words[2], type)) {
    status = usage(io, SYNOPSIS, "TYPE must be exactly four characters: " + a.words[2]);
    return false;
  }
  if (!parseNumber(a.words[3], number)) {
    status = usage(io, SYNOPSIS, "NUMBER must be a 32-bit number: " + a.words[3]);
    return false;
  }
  return true;
}

// Runs `act` on the first resource of the TYPE and NUMBER given as words 2 and 3 of FILE,
// with FILE locked as `mode` says.
template <class Act>
int withResource(const Args& a, LockMode mode, Io& io, Act act) {
  std::string type;
  uint32_t number = 0;
  int status = DONE;
  if (!typeAndNumber(a, type, number, io, status)) return status;
  const std::string& file = a.words[1];
  OpenResourceFile rf(file, mode, io);
  if (!rf.ok()) return rf.refuse(io);
  RFENTRY entry{};
  Found found = findRF(rf.handle(), type.c_str(), number, &entry);
  if (found == Found::Unreadable) return refuse(io, file, "cannot be read to its last resource");
  if (found == Found::No)
    return refuse(io, file, "no " + printableType(type) + " resource numbered " + a.words[3]);
  return act(rf.handle(), entry);
}

// Runs `change` on a copy of FILE that takes its place only when the change succeeded.
int changeFile(const std::string& file, int handle, const std::function<bool(int)>& change,
               const std::string& failure, Io& io) {
  std::string why;
  if (changeRF(file.c_str(), handle, change, &why)) return DONE;
  return refuse(io, file, (why.empty() ? failure : why) + "; nothing changed");
}

int extract(const Args& a, Io& io) {
  if (a.words.size() != 4 || !a.output)
    return usage(io, SYNOPSIS, "res extract FILE TYPE NUMBER -o OUT");
  return withResource(a, LockMode::Shared, io, [&](int handle, const RFENTRY& entry) {
    bool complete = false;
    std::vector<uint8_t> data = readData(handle, entry.size, complete);
    if (!complete) return refuse(io, a.words[1], "the resource's data is cut short");
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return writeOutput(*a.output, bytes, io) ? DONE : REFUSED;
  });
}

int add(const Args& a, Io& io) {
  if (a.words.size() != 5) return usage(io, SYNOPSIS, "res add FILE TYPE NUMBER DATA");
  std::string type;
  uint32_t number = 0;
  int status = DONE;
  if (!typeAndNumber(a, type, number, io, status)) return status;
  const std::string& file = a.words[1];
  const std::string& dataFile = a.words[4];
  std::ifstream in(dataFile, std::ios::binary);
  if (!in) return refuse(io, dataFile, "cannot read");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() > 0xFFFF) return refuse(io, dataFile, "larger than 65535 bytes");
  if (number == 0xFFFFFFFF) return refuse(io, file, "the number 0xFFFFFFFF cannot be stored");
  OpenResourceFile rf(file, LockMode::Exclusive, io);
  if (!rf.ok()) return rf.refuse(io);
  RFHEADER header{};
  if (GETINFORF(&header, rf.handle()) && header.count == 0xFFFF)
    return refuse(io, file, "the file already holds 65535 resources");
  return changeFile(
      file, rf.handle(),
      [&](int copy) {
        return ADDRF(copy, type.c_str(), number, uint16_t(data.size()), data.data()) == 1;
      },
      "the resource could not be written", io);
}

int remove(const Args& a, Io& io) {
  if (a.words.size() != 4) return usage(io, SYNOPSIS, "res remove FILE TYPE NUMBER");
  return withResource(a, LockMode::Exclusive, io, [&](int handle, const RFENTRY& entry) {
    return changeFile(
        a.words[1], handle, [&](int copy) { return REMOVERESRF(copy, &entry) == 1; },
        "the resource could not be removed", io);
  });
}

}  // namespace

int resCommand(const std::vector<std::string>& argv, Io& io) {
  Args a = parseArgs(argv, 0);
  if (int status = DONE; answeredUpFront(a, io, SYNOPSIS, status)) return status;
  const std::string& verb = a.words[0];
  if (verb == "list") return list(a, io);
  if (verb == "check") return check(a, io);
  if (verb == "extract") return extract(a, io);
  if (verb == "add") return add(a, io);
  if (verb == "remove") return remove(a, io);
  return usage(io, SYNOPSIS, "unknown res command " + verb);
}

}  // namespace tov::tool
