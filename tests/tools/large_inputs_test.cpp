// Inputs of any size: a command reads what it needs and no more, so its memory stays
// bounded whatever the files hold. Sparse files make gigabytes without the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "core/config.h"
#include "core/descriptor.h"
#include "harness.h"
#include "tool_support.h"

namespace tov::test {
namespace {

namespace fs = std::filesystem;
constexpr off_t GIGABYTE = off_t(1) << 30;
// Far below any of the inputs: a command that read one whole would pass it at once.
constexpr long BOUNDKB = 64L * 1024;

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

struct Measured {
  int status = -1;
  long growthKb = -1;  // peak resident memory above what the process held before
  std::string err;
};

// Runs tovtool in a child whose peak memory counts from the start of the command.
Measured measure(const fs::path& dir, const std::vector<std::string>& args) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  UniqueFd reading(ends[0]), writing(ends[1]);
  pid_t pid = fork();
  if (pid == 0) {
    reading.reset();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    long before = statusKb("VmRSS:");
    ToolResult r = tovtool(dir, args);
    std::string said = std::to_string(statusKb("VmHWM:") - before) + "\n" + r.err;
    (void)writeAll(writing.get(), said.data(), said.size());
    _exit(r.status);
  }
  writing.reset();
  std::string said;
  EXPECT_TRUE(readToEnd(reading.get(), said));
  int status = 0;
  waitpid(pid, &status, 0);
  Measured m;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.growthKb = std::stol(said);
  m.err = said.substr(said.find('\n') + 1);
  return m;
}

// A file of `size` bytes that holds `bytes` at `at` and nothing on the disk elsewhere.
void writeSparse(const fs::path& file, off_t size, const fixtures::Bytes& bytes, off_t at) {
  UniqueFd fd = openFd(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_TRUE(fd);
  ASSERT_EQ(ftruncate(fd.get(), size), 0);
  ASSERT_TRUE(writeAll(fd.get(), bytes.data(), bytes.size(), at));
}

TEST(LargeInputs, ConfigShowReadsOnlyTheBlockOfAFiveGigabyteExecutable) {
  TempDir dir;
  fixtures::Bytes exe = fixtures::makeExecutable(fixtures::demoBlock());
  writeSparse(dir / "TOV.EXE", 5 * GIGABYTE, exe, 0);
  Measured m = measure(dir.path(), {"config", "show", "display-type"});
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_LT(m.growthKb, BOUNDKB);
}

TEST(LargeInputs, ResAddRefusesAnInputPastTheLimitWithoutReadingItWhole) {
  TempDir dir;
  fixtures::writeFile(dir / "TOV.RES", fixtures::makeResourceFile({}));
  writeSparse(dir / "BIG.BIN", 3 * GIGABYTE, {1}, 0);
  auto before = fixtures::readFile(dir / "TOV.RES");
  Measured m = measure(dir.path(), {"res", "add", "TOV.RES", "DATA", "1", "BIG.BIN"});
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(m.err, "tovtool: BIG.BIN: larger than 65535 bytes\n");
  EXPECT_LT(m.growthKb, BOUNDKB);
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), before);
}

}  // namespace
}  // namespace tov::test
