// How the resource-file operations compare with the plainest system calls that could do
// the same job, measured side by side in one run:
//   - walking a 10,000-resource catalog with GETALLRF, and finding its last resource with
//     GETRF, against reading the same 10-byte entries with one pread each;
//   - loading display-driver catalogs of 1,000, 10,000 and 65,535 drivers, as the installer
//     does at start-up, against one read of the whole file;
//   - removing a 100-byte resource from the front of a 64 MiB file, against moving the
//     same bytes with 1 MiB pread/pwrite and against copy_file_range into another file;
//     moving them one resource-length chunk at a time is shown for scale;
//   - installing a display driver into a 64 MiB TOV.RES, all or nothing on a synced copy,
//     against copying the file with copy_file_range (alone, and synced to disk).
// Each figure is the best of several repetitions. Everything lives in a temporary
// directory that is removed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "drivers/catalog.h"
#include "drivers/drivers.h"
#include "drivers/install.h"
#include "fixtures.h"
#include "resfile/resfile.h"
#include "run/run.h"
#include "scratch.h"

namespace {

using tov::fixtures::Bytes;
using tov::fixtures::Resource;
using Clock = std::chrono::steady_clock;

constexpr int REPEATS = 15;
constexpr int CATALOGSIZE = 10000;
constexpr std::size_t BIGFILE = 64u << 20;
constexpr std::size_t SMALL = 100;
constexpr std::size_t MIB = 1u << 20;
constexpr std::size_t DRIVERSIZE = 600;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

double seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A contender: `work` is timed, `prepare` (when there is one) runs untimed just before.
struct Contender {
  std::function<void()> prepare;
  std::function<void()> work;
};

// Each contender's best time over REPEATS rounds. The contenders take turns within each
// round, so a busy moment on the machine falls on all of them alike.
std::vector<double> race(const std::vector<Contender>& contenders) {
  std::vector<double> fastest(contenders.size(), 1e30);
  for (int round = 0; round < REPEATS; ++round) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      if (contenders[i].prepare) contenders[i].prepare();
      fastest[i] = std::min(fastest[i], seconds(contenders[i].work));
    }
  }
  return fastest;
}

// The same for contenders that share their untimed preparation, or need none.
std::vector<double> race(const std::vector<std::function<void()>>& works,
                         const std::function<void()>& beforeEach = {}) {
  std::vector<Contender> contenders;
  contenders.reserve(works.size());
  for (const auto& work : works) contenders.push_back({beforeEach, work});
  return race(contenders);
}

// A failure unwinds to main, so the scratch directory still goes away.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed");
}

Bytes filler(std::size_t n, uint32_t seed) {
  Bytes b(n);
  for (auto& byte : b) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return b;
}

void benchCatalog(const std::filesystem::path& dir) {
  std::vector<Resource> resources;
  uint32_t x = 7;
  for (uint32_t i = 0; i < CATALOGSIZE; ++i) {
    x = x * 1103515245u + 12345u;
    resources.push_back({i % 3 == 0 ? "GRAF" : "PDRV", i, filler(16 + (x >> 16) % 1500, i)});
  }
  auto path = dir / "TOVDRV.RES";
  tov::fixtures::writeFile(path, tov::fixtures::makeResourceFile(resources));
  int h = tov::OPENRF(path.c_str());
  check(h > 0, "opening the catalog");

  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  check(fd >= 0, "opening for pread");
  const Resource& last = resources.back();
  int visited = 0;
  std::vector<double> t = race({
      [&] {
        off_t at = tov::RFHEADERSIZE;
        uint8_t entry[tov::RFENTRYSIZE];
        for (int i = 0; i < CATALOGSIZE; ++i) {
          check(pread(fd, entry, sizeof entry, at) == sizeof entry, "pread");
          at += off_t(sizeof entry) + tov::getLe16(entry + 8);
        }
      },
      [&] {
        visited = 0;
        check(tov::GETALLRF(h, [&](tov::RFENTRY*, int, uint16_t) { return ++visited; }) == 1,
              "walk");
      },
      [&] {
        tov::RFENTRY e{};
        check(tov::GETRF(h, last.type.c_str(), last.number, &e) == 1, "lookup");
      },
  });
  check(visited == CATALOGSIZE, "visiting every resource");
  close(fd);
  tov::CLOSERF(h);
  double preads = t[0], walk = t[1], lookup = t[2];

  std::printf("catalog of %d resources\n", CATALOGSIZE);
  std::printf("  pread of every entry        %8.3f ms  (baseline)\n", preads * 1e3);
  std::printf("  GETALLRF walk               %8.3f ms  %5.2fx\n", walk * 1e3, walk / preads);
  std::printf("  GETRF of the last resource  %8.3f ms  %5.2fx\n", lookup * 1e3, lookup / preads);
}

// Moves [from, end) down by `gap` within one file through a 1 MiB buffer.
void moveInPlace(int fd, off_t from, off_t end, off_t gap) {
  std::vector<uint8_t> buffer(MIB);
  for (off_t at = from; at < end;) {
    auto n = std::size_t(std::min<off_t>(off_t(MIB), end - at));
    check(pread(fd, buffer.data(), n, at) == ssize_t(n), "pread");
    check(pwrite(fd, buffer.data(), n, at - gap) == ssize_t(n), "pwrite");
    at += off_t(n);
  }
}

// The same move one resource-length chunk at a time, seeking before each read and write.
void moveInChunks(int fd, off_t from, off_t end, off_t gap) {
  std::vector<uint8_t> buffer(static_cast<std::size_t>(gap));
  for (off_t at = from; at < end; at += gap) {
    auto n = std::size_t(std::min(gap, end - at));
    lseek(fd, at, SEEK_SET);
    check(read(fd, buffer.data(), n) == ssize_t(n), "read");
    lseek(fd, at - gap, SEEK_SET);
    check(write(fd, buffer.data(), n) == ssize_t(n), "write");
  }
}

void copyRange(int in, int out, off_t from, off_t end) {
  off_t src = from, dst = 0;
  while (src < end) {
    ssize_t n = copy_file_range(in, &src, out, &dst, std::size_t(end - src), 0);
    check(n > 0, "copy_file_range");
  }
}

void benchRemoval(const std::filesystem::path& dir) {
  // REPEATS small resources at the front, each removal takes the next one; big ones
  // fill the file up to 64 MiB.
  std::vector<Resource> resources;
  for (uint32_t i = 0; i < REPEATS; ++i) resources.push_back({"PDRV", i, filler(SMALL, i)});
  std::size_t length = tov::RFHEADERSIZE + REPEATS * (SMALL + tov::RFENTRYSIZE);
  for (uint32_t i = 1000; length < BIGFILE; ++i) {
    std::size_t size = std::min<std::size_t>(60000, BIGFILE - length - tov::RFENTRYSIZE);
    resources.push_back({"GRAF", i, filler(size, i)});
    length += size + tov::RFENTRYSIZE;
  }
  auto path = dir / "TOV.RES";
  auto spare = dir / "SPARE.RES";  // the baselines move bytes in a file of their own
  Bytes bytes = tov::fixtures::makeResourceFile(resources);
  tov::fixtures::writeFile(path, bytes);
  tov::fixtures::writeFile(spare, bytes);
  auto size = off_t(bytes.size());

  // The same bytes as one removal moves: from the end of the front resource to the end.
  off_t gap = off_t(SMALL + tov::RFENTRYSIZE);
  off_t from = tov::RFHEADERSIZE + gap;
  int h = tov::OPENRF(path.c_str());
  check(h > 0, "opening the large file");
  int fd = open(spare.c_str(), O_RDWR | O_CLOEXEC);
  check(fd >= 0, "opening for the baselines");
  auto copyPath = dir / "COPY.RES";
  int out = -1;
  uint32_t next = 0;
  std::vector<double> t =
      race({
               [&] { moveInPlace(fd, from, size, gap); },
               [&] { copyRange(fd, out, from, size); },
               [&] {
                 tov::RFENTRY e{{'P', 'D', 'R', 'V'}, next++, 0};
                 check(tov::REMOVERESRF(h, &e) == 1, "removal");
               },
           },
           [&] {
             if (out >= 0) close(out);
             out = open(copyPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
             check(out >= 0, "creating the copy");
           });
  close(out);
  // Once, over the first 4 MiB only, and scaled: the whole move takes seconds this way.
  off_t sample = std::min<off_t>(size, from + off_t(4 * MIB));
  double chunked = seconds([&] { moveInChunks(fd, from, sample, gap); }) * double(size - from) /
                   double(sample - from);
  close(fd);
  tov::CLOSERF(h);
  check(off_t(std::filesystem::file_size(path)) == size, "keeping the length");
  double readWrite = t[0], copy = t[1], removal = t[2];

  std::printf("removal of a %zu-byte resource from the front of a %lld MiB file\n", SMALL,
              static_cast<long long>(size >> 20));
  std::printf("  1 MiB pread/pwrite in place %8.3f ms  (baseline)\n", readWrite * 1e3);
  std::printf("  copy_file_range to a file   %8.3f ms  %5.2fx\n", copy * 1e3, copy / readWrite);
  std::printf("  REMOVERESRF                 %8.3f ms  %5.2fx  (%.2fx copy_file_range)\n",
              removal * 1e3, removal / readWrite, removal / copy);
  std::printf("  in resource-sized chunks    %8.3f ms  %5.2fx  (from 4 MiB)\n", chunked * 1e3,
              chunked / readWrite);
}

// Loading a catalog of display drivers of the size most have, against reading the whole
// file at once. Growth is shown per driver, so a constant column means linear growth.
void benchCatalogLoad(const std::filesystem::path& dir) {
  std::printf("loading a display-driver catalog (%zu-byte drivers)\n", DRIVERSIZE);
  std::printf("  drivers   file MiB   one read    load         per driver\n");
  tov::fixtures::InDirectory here(dir);
  for (std::size_t drivers : {std::size_t(1000), std::size_t(10000), std::size_t(65535)}) {
    std::vector<Resource> resources;
    resources.reserve(drivers);
    for (uint32_t i = 0; i < drivers; ++i)
      resources.push_back(
          {"GRAF", i,
           tov::fixtures::displayDriver("Driver " + std::to_string(i), DRIVERSIZE, uint8_t(i))});
    Bytes file = tov::fixtures::makeResourceFile(resources);
    resources.clear();
    tov::fixtures::writeFile(dir / "TOVDRV.RES", file);
    std::size_t listed = 0;
    Bytes all(file.size());  // the reader's memory is ready, as the loader's heap is
    std::vector<double> t = race({
        [&] {
          int fd = open("TOVDRV.RES", O_RDONLY | O_CLOEXEC);
          check(read(fd, all.data(), all.size()) == ssize_t(all.size()), "one read");
          close(fd);
        },
        [&] {
          tov::resetRun();
          tov::openCatalog(tov::DISPLAYDRIVERS, tov::runTarget(tov::DISPLAYDRIVERS));
          listed = tov::DRIVERLIST().size();
          tov::resetRun();
        },
    });
    check(listed == drivers + 1, "listing every driver");
    std::printf("  %7zu  %9.1f  %8.3f ms %8.3f ms %5.2fx  %6.3f us\n", drivers,
                double(file.size()) / double(MIB), t[0] * 1e3, t[1] * 1e3, t[1] / t[0],
                t[1] / double(drivers) * 1e6);
  }
}

// TOV.RES of 64 MiB: the application's large resources, and the installed display driver
// either behind them (where every installation puts it) or in front of them (the whole
// file moves when it goes).
Bytes largeResourceFile(bool driverFirst, const Bytes& driver) {
  std::vector<Resource> resources;
  if (driverFirst) resources.push_back({"GRAF", 255, driver});
  std::size_t length = tov::RFHEADERSIZE + driver.size() + tov::RFENTRYSIZE;
  for (uint32_t i = 1000; length < BIGFILE; ++i) {
    std::size_t size = std::min<std::size_t>(60000, BIGFILE - length - tov::RFENTRYSIZE);
    resources.push_back({"DATA", i, filler(size, i)});
    length += size + tov::RFENTRYSIZE;
  }
  if (!driverFirst) resources.push_back({"GRAF", 255, driver});
  return tov::fixtures::makeResourceFile(resources);
}

void copyWhole(const char* from, const char* to, bool synced) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  int out = open(to, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  check(in >= 0 && out >= 0, "opening for the copy");
  copyRange(in, out, 0, lseek(in, 0, SEEK_END));
  if (synced) check(fsync(out) == 0, "fsync");
  close(in);
  close(out);
}

void benchInstall(const std::filesystem::path& dir) {
  tov::fixtures::InDirectory here(dir);
  const Bytes driverA = tov::fixtures::displayDriver("Bench One", 20000, 1);
  const Bytes driverB = tov::fixtures::displayDriver("Bench Two", 20000, 2);
  tov::fixtures::writeFile(
      "TOVDRV.RES", tov::fixtures::makeResourceFile({{"GRAF", 1, driverA}, {"GRAF", 2, driverB}}));
  tov::fixtures::writeFile("BEHIND.RES", largeResourceFile(false, driverA));
  tov::fixtures::writeFile("INFRONT.RES", largeResourceFile(true, driverA));
  // Each timed installation starts from the same file, made and synced beforehand.
  auto fresh = [](const char* layout) {
    return [layout] {
      tov::resetRun();
      copyWhole(layout, "TOV.RES", true);
      tov::RESOURCEFH = tov::OPENRF("TOV.RES");
      tov::openCatalog(tov::DISPLAYDRIVERS, tov::runTarget(tov::DISPLAYDRIVERS));
      check(tov::RESOURCEFH > 0 && tov::DRIVERLIST().size() == 3, "opening");
    };
  };
  auto install = [] {
    check(!tov::installChoice(tov::DISPLAYDRIVERS, tov::runTarget(tov::DISPLAYDRIVERS), 2)
               .has_value(),
          "installation");
  };
  auto clean = [] { unlink("COPY.RES"); };
  std::vector<double> t = race({
      {clean, [] { copyWhole("BEHIND.RES", "COPY.RES", false); }},
      {clean, [] { copyWhole("BEHIND.RES", "COPY.RES", true); }},
      {fresh("BEHIND.RES"), install},
      {fresh("INFRONT.RES"), install},
  });
  tov::resetRun();
  double copy = t[0], synced = t[1], behind = t[2], front = t[3];
  std::printf("installing a 20000-byte display driver into a 64 MiB TOV.RES\n");
  std::printf("  copy_file_range of the file %8.3f ms  (baseline)\n", copy * 1e3);
  std::printf("  the same, synced to disk    %8.3f ms  %5.2fx\n", synced * 1e3, synced / copy);
  std::printf("  old driver last             %8.3f ms  %5.2fx  (%.2fx the synced copy)\n",
              behind * 1e3, behind / copy, behind / synced);
  std::printf("  old driver first            %8.3f ms  %5.2fx  (%.2fx the synced copy)\n",
              front * 1e3, front / copy, front / synced);
}

}  // namespace

int main() {
  try {
    ScratchDir dir;
    benchCatalog(dir.path);
    benchCatalogLoad(dir.path);
    benchRemoval(dir.path);
    benchInstall(dir.path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resfile bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
