// Loading a 65,535-driver display catalog, whole process against whole process: the
// installer's own load path (catalog_loadpath) against the least a program can do
// (catalog_readonce: one read of the file, every number and name kept). The two take turns
// over the same file, warm in the page cache; each one's best and median run, and their
// ratios, are printed. Both must list the same number of drivers.
//
//   bench/catalog_process [DRIVERS [DRIVERSIZE]]   (from the build directory)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"
#include "scratch.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ROUNDS = 21;

struct Run {
  double seconds;     // wall clock, start to exit
  double cpuSeconds;  // user and system time of the process
  std::string out;
};

// One whole run of `program` in `dir`, its standard output kept.
Run runIn(const std::filesystem::path& dir, const std::filesystem::path& program) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  auto start = Clock::now();
  int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  close(pipeFds[1]);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + path);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, std::size_t(n));
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(pipeFds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(path + " failed");
  auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return {seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime), out};
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  try {
    uint32_t drivers = argc > 1 ? uint32_t(std::stoul(argv[1])) : 65535;
    std::size_t driverSize = argc > 2 ? std::stoul(argv[2]) : 600;
    std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::filesystem::path readOnce = here / "catalog_readonce";
    std::filesystem::path loadPath = here / "catalog_loadpath";

    tov::fixtures::TempDir dir("tovbench");
    std::vector<tov::fixtures::Resource> resources;
    resources.reserve(drivers);
    for (uint32_t i = 0; i < drivers; ++i)
      resources.push_back(
          {"GRAF", i,
           tov::fixtures::displayDriver("Driver " + std::to_string(i), driverSize, uint8_t(i))});
    tov::fixtures::writeFile(dir.path() / "TOVDRV.RES", tov::fixtures::makeResourceFile(resources));
    resources.clear();

    struct Figures {
      std::vector<double> wall, cpu;
      std::string out;
      void add(const Run& r) {
        wall.push_back(r.seconds);
        cpu.push_back(r.cpuSeconds);
        out = r.out;
      }
    } baseline, installer;
    for (int round = 0; round <= ROUNDS; ++round) {
      Run a = runIn(dir.path(), readOnce);
      Run b = runIn(dir.path(), loadPath);
      if (round == 0) continue;  // the first round warms the page cache
      baseline.add(a);
      installer.add(b);
    }
    if (baseline.out != installer.out || std::stoul(baseline.out) != drivers + 1)
      throw std::runtime_error("the two list different counts: " + baseline.out + " and " +
                               installer.out);
    std::printf(
        "loading a %u-driver display catalog (%zu-byte drivers, %.1f MiB), whole "
        "processes, %d runs each\n",
        drivers, driverSize,
        double(std::filesystem::file_size(dir.path() / "TOVDRV.RES")) / (1 << 20), ROUNDS);
    std::printf("                     wall best  wall median   cpu best  cpu median\n");
    auto line = [](const char* name, const Figures& f) {
      std::printf("  %-17s %8.2f ms  %8.2f ms  %8.2f ms  %8.2f ms\n", name, best(f.wall) * 1e3,
                  median(f.wall) * 1e3, best(f.cpu) * 1e3, median(f.cpu) * 1e3);
    };
    line("read once, keep", baseline);
    line("installer's load", installer);
    std::printf(
        "  %-17s %8.2fx     %8.2fx     %8.2fx     %8.2fx\n", "ratio",
        best(installer.wall) / best(baseline.wall), median(installer.wall) / median(baseline.wall),
        best(installer.cpu) / best(baseline.cpu), median(installer.cpu) / median(baseline.cpu));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "catalog_process: %s\n", e.what());
    return 1;
  }
}
