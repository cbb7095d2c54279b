// A resource file made by the builders in a fresh directory, open for the test's lifetime.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/filefaults.h"
#include "fixtures.h"
#include "harness.h"
#include "resfile/handles.h"
#include "resfile/resfile.h"

namespace tov::test {

using fixtures::Bytes;
using fixtures::Resource;

inline Bytes filled(std::size_t n, uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 13 + (i >> 8));
  return b;
}

class OpenResourceFile {
 public:
  explicit OpenResourceFile(const Bytes& bytes, const char* name = "TEST.RES")
      : path_(dir_ / name) {
    fixtures::writeFile(path_, bytes);
    handle = OPENRF(path_.c_str());
  }
  ~OpenResourceFile() {
    fixtures::resetInjected();
    if (handle > 0) CLOSERF(handle);
  }
  OpenResourceFile(const OpenResourceFile&) = delete;
  OpenResourceFile& operator=(const OpenResourceFile&) = delete;

  Bytes bytes() const {
    std::ifstream in(path_, std::ios::binary);
    Bytes b(std::filesystem::file_size(path_));
    in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
    return b;
  }
  // New contents for the same file, written past the open handle, as another program would.
  void rewrite(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  uint16_t count() const {
    Bytes b = bytes();
    return getLe16(&b[73]);
  }

  int handle = 0;

 private:
  TempDir dir_;
  std::filesystem::path path_;
};

// Offset of the entry of resource i in a file made by makeResourceFile.
inline std::size_t entryOffset(const std::vector<Resource>& resources, std::size_t i) {
  std::size_t at = RFHEADERSIZE;
  for (std::size_t k = 0; k < i; ++k) at += RFENTRYSIZE + resources[k].data.size();
  return at;
}

}  // namespace tov::test
