// One writer at a time: every tovtool command against a file another program holds, the
// installer holding its files for its whole run, and real programs started at once.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/bytes.h"
#include "core/config.h"
#include "core/filelock.h"
#include "demo.h"
#include "harness.h"
#include "run/run.h"
#include "screen/backend.h"
#include "tool_support.h"

namespace tov::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fixtures::Bytes;

std::string thisProcess() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return "process " + std::to_string(getpid()) + " (" + name + ")";
}

// A lock taken the way another program would, on a descriptor of its own.
class Holder {
 public:
  Holder(const fs::path& file, int operation) : fd_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, operation | LOCK_NB), 0) << file;
  }
  ~Holder() { close(fd_); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  int fd_;
};

// The demo files, a translation and the outputs that commands write over.
void prepare(const fs::path& dir) {
  fixtures::writeDemo(dir);
  std::ofstream(dir / "fr.po") << "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Fini\"\n";
  fixtures::writeFile(dir / "TOVINSTL.RES", fixtures::makeResourceFile({}));
  fixtures::writeFile(dir / "out.pot", {'x'});
  fixtures::writeFile(dir / "payload", {1, 2, 3});
}

std::map<std::string, Bytes> everyFile(const fs::path& dir) {
  std::map<std::string, Bytes> all;
  for (const std::string& name : filesIn(dir)) all[name] = fixtures::readFile(dir / name);
  return all;
}

struct Command {
  const char* name;
  std::vector<std::string> args;
  const char* file;  // the file it reads or writes, which the other program holds
  bool writes;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

const Command COMMANDS[] = {
    {"res_list", {"res", "list", "TOV.RES"}, "TOV.RES", false},
    {"res_check", {"res", "check", "TOV.RES"}, "TOV.RES", false},
    {"res_extract", {"res", "extract", "TOV.RES", "FONT", "1", "-o", "out.pot"}, "TOV.RES", false},
    {"res_extract_output",
     {"res", "extract", "TOV.RES", "FONT", "1", "-o", "out.pot"},
     "out.pot",
     true},
    {"res_add", {"res", "add", "TOV.RES", "TEXT", "9", "payload"}, "TOV.RES", true},
    {"res_remove", {"res", "remove", "TOV.RES", "FONT", "1"}, "TOV.RES", true},
    {"config_show", {"config", "show"}, "TOV.EXE", false},
    {"config_set", {"config", "set", "display-gamma=1.5"}, "TOV.EXE", true},
    {"drivers_list", {"drivers", "list", "display"}, "TOV.RES", false},
    {"install_printer", {"drivers", "install", "printer", "Quillon Dot 9"}, "TOV.RES", true},
    {"install_display_exe", {"drivers", "install", "display", "Aurex VX-1024"}, "TOV.EXE", true},
    {"install_display_res", {"drivers", "install", "display", "Aurex VX-1024"}, "TOV.RES", true},
    {"texts_build", {"texts", "build", "fr.po", "-o", "TOVINSTL.RES"}, "TOVINSTL.RES", true},
    {"texts_export", {"texts", "export", "-o", "out.pot"}, "out.pot", true},
};

class HeldFile : public testing::TestWithParam<std::tuple<Command, bool>> {
 protected:
  HeldFile() { setLockWait(20ms); }
  ~HeldFile() override { fixtures::resetInjected(); }
};

// A writer's lock turns every command away; a reader's only those that write. Turned away
// means one line that names the holder, one that says the command gave up, status 1 and no
// file touched.
TEST_P(HeldFile, TurnsAwayWhatMustNotRunBesideTheHolder) {
  const auto& [command, holderWrites] = GetParam();
  TempDir dir;
  prepare(dir.path());
  auto before = everyFile(dir.path());
  ToolResult r;
  {
    Holder holder(dir / command.file, holderWrites ? LOCK_EX : LOCK_SH);
    r = tovtool(dir.path(), command.args);
  }
  if (!holderWrites && !command.writes) {
    EXPECT_EQ(r.status, 0) << r.err;
    return;
  }
  EXPECT_EQ(r.status, 1);
  std::string file = command.file;
  EXPECT_EQ(r.err, "tovtool: " + file + " is in use by " + thisProcess() +
                       "; waiting up to 20 ms\ntovtool: " + file +
                       ": gave up waiting after 20 ms; nothing changed\n");
  EXPECT_EQ(everyFile(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Tool, HeldFile,
                         testing::Combine(testing::ValuesIn(COMMANDS), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_beside_a_writer"
                                                           : "_beside_a_reader");
                         });

// Starts the real tovtool in `dir`; finish() waits for it and gives its status and output.
class RealTool {
 public:
  RealTool(const fs::path& dir, const std::string& args)
      : pipe_(popen(("cd '" + dir.string() + "' && exec " TOVTOOL " " + args + " 2>&1").c_str(),
                    "r")) {}
  ~RealTool() {
    if (pipe_ != nullptr) finish();
  }
  RealTool(const RealTool&) = delete;
  RealTool& operator=(const RealTool&) = delete;
  // Waits for its first line of output.
  std::string firstLine() {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, pipe_) != nullptr) output_ += buffer;
    return output_;
  }
  ToolResult finish() {
    ToolResult r;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe_) != nullptr) output_ += buffer;
    r.err = output_;
    int status = pclose(pipe_);
    pipe_ = nullptr;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

 private:
  FILE* pipe_;
  std::string output_;
};

// While the installer waits for a key, other programs find both its files held: tovtool
// leaves having changed nothing, and the installer's save is the only change to TOV.EXE.
TEST(Locks, TheInstallerHoldsItsFilesForItsWholeRun) {
  TempDir dir;
  prepare(dir.path());
  Bytes res = fixtures::readFile(dir / "TOV.RES");
  struct Probe : Backend {
    fs::path dir;
    std::vector<int> shared;  // flock results on TOV.EXE and TOV.RES
    ToolResult set, install;
    KEYCODE readKey() override {
      for (const char* name : {"TOV.EXE", "TOV.RES"}) {
        int fd = open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
        shared.push_back(flock(fd, LOCK_SH | LOCK_NB));
        close(fd);
      }
      RealTool setter(dir, "config set display-gamma=1.5");
      RealTool installer(dir, "drivers install printer 'Quillon Dot 9'");
      set = setter.finish();
      install = installer.finish();
      return key::F10;
    }
    void bell() override {}
    void writeOut(std::string_view) override {}
  } probe;
  probe.dir = dir.path();
  {
    InDirectory here(dir.path());
    resetRun();
    setBackend(&probe);
    EXPECT_EQ(MAIN(), 0);
    setBackend(nullptr);
    resetRun();
  }
  EXPECT_EQ(probe.shared, (std::vector<int>{-1, -1}));
  EXPECT_EQ(probe.set.status, 1);
  EXPECT_NE(probe.set.err.find("tovtool: TOV.EXE is in use by process " + std::to_string(getpid())),
            std::string::npos)
      << probe.set.err;
  EXPECT_EQ(probe.install.status, 1);
  EXPECT_NE(probe.install.err.find("tovtool: TOV.RES is in use by process"), std::string::npos)
      << probe.install.err;
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), res);
  CONFIGBLOCK saved{};
  Bytes exe = fixtures::readFile(dir / "TOV.EXE");
  std::copy_n(exe.begin() + BLOCKOFFSET, BLOCKSIZE, saved.begin());
  EXPECT_EQ(saved, fixtures::demoBlock()) << "the gamma the tool wanted never arrived";
}

TEST(Locks, TheInstallerLeavesWhenItsFilesStayInUse) {
  InjectedState injected;
  for (const char* held : {"TOV.EXE", "TOV.RES"}) {
    TempDir dir;
    prepare(dir.path());
    auto before = everyFile(dir.path());
    RunResult r;
    {
      Holder holder(dir / held, LOCK_SH);
      r = runInstaller(dir.path(), {key::F10}, [] { setLockWait(20ms); });
    }
    resetRun();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "tovinstl: " + std::string(held) + " is in use by " + thisProcess() +
                         "; waiting up to 20 ms\r\ntovinstl: " + held +
                         ": gave up waiting after 20 ms; nothing changed\r\n");
    EXPECT_TRUE(r.frames.empty());
    EXPECT_EQ(everyFile(dir.path()), before);
  }
}

// The installed driver of a kind, by tovtool's listing.
std::string installedDriver(const fs::path& dir, const char* kind) {
  ToolResult list = tovtool(dir, {"drivers", "list", kind});
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("* ", 0) != 0) continue;
    std::string name = line.substr(2, 32);
    return name.substr(0, name.find_last_not_of(' ') + 1);
  }
  return "None";
}

// Real tovtool programs started together, changing different drivers of one TOV.RES and
// adding resources to it: each one that says it succeeded left its change, and none was
// undone by another. The test holds TOV.RES until every program has said it waits, so
// they all go for it at once when it is let go.
TEST(Locks, ProgramsStartedTogetherLoseNoChange) {
  TempDir dir;
  prepare(dir.path());
  const std::vector<std::string> display = {"Aurex VX-1024", "Corvana Prism 16", "Jorvik Onyx Pro"};
  const std::vector<std::string> printer = {"Inkwell Jet 300", "Quillon Dot 9",
                                            "Stampwell Thermal"};
  const std::vector<std::string> scanner = {"Sightline Hand 400", "Optiquill Sheetfeed",
                                            "Panora Grey 300"};
  std::vector<uint32_t> added;
  int succeeded = 0;
  for (uint32_t round = 0; round < 12; ++round) {
    std::map<std::string, std::string> expected = {
        {"display", installedDriver(dir.path(), "display")},
        {"printer", installedDriver(dir.path(), "printer")},
        {"scanner", installedDriver(dir.path(), "scanner")}};
    const std::map<std::string, std::string> wanted = {{"display", display[round % 3]},
                                                       {"printer", printer[round % 3]},
                                                       {"scanner", scanner[round % 3]}};
    std::map<std::string, std::unique_ptr<RealTool>> running;
    auto holder = std::make_unique<Holder>(dir / "TOV.RES", LOCK_EX);
    for (const auto& [kind, name] : wanted) {
      std::string command = "drivers install " + kind;
      command.append(" '").append(name).append("'");
      running[kind] = std::make_unique<RealTool>(dir.path(), command);
    }
    RealTool adder(dir.path(), "res add TOV.RES TEXT " + std::to_string(1000 + round) + " payload");
    for (auto& [kind, tool] : running)
      ASSERT_EQ(tool->firstLine().rfind("tovtool: TOV.RES is in use by", 0), 0u) << kind;
    ASSERT_EQ(adder.firstLine().rfind("tovtool: TOV.RES is in use by", 0), 0u);
    holder.reset();
    for (auto& [kind, tool] : running) {
      ToolResult r = tool->finish();
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err;
      if (r.status == 0) {
        expected[kind] = wanted.at(kind);
        ++succeeded;
      }
    }
    if (adder.finish().status == 0) added.push_back(1000 + round);
    for (const auto& [kind, name] : expected)
      EXPECT_EQ(installedDriver(dir.path(), kind.c_str()), name) << kind << " in round " << round;
  }
  EXPECT_GT(succeeded, 0);
  std::vector<uint32_t> texts;
  for (const fixtures::Resource& r :
       fixtures::parseResourceFile(fixtures::readFile(dir / "TOV.RES")))
    if (r.type == "TEXT") texts.push_back(r.number);
  EXPECT_EQ(texts, added);
  ToolResult check = tovtool(dir.path(), {"res", "check", "TOV.RES"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(filesIn(dir.path()).size(), everyFile(dir.path()).size());
}

}  // namespace
}  // namespace tov::test
