// Changes that are all or nothing: every write, sync, rename and read of an installation,
// a removal and a texts build made to fail, or the process killed just before it. After
// each, the files are exactly as before or exactly the full result, no copy is left
// behind (or the next run removes it), and a failure is reported.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <optional>

#include "core/filefaults.h"
#include "demo.h"
#include "harness.h"
#include "resfile/resfile.h"
#include "run/run.h"
#include "screen/keys.h"
#include "tool_support.h"

namespace tov::test {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// The bytes of the files an operation may change; a file that is not there has none.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

struct Operation {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> files;  // what it may change, the resource file first
  // A display installation changes TOV.RES first and TOV.EXE second, so cut off between
  // them it leaves the new TOV.RES with the old TOV.EXE.
  bool resourceFileFirst = false;
};

void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

const Operation OPERATIONS[] = {
    {"install_display",
     {"drivers", "install", "display", "KESTREL TRUEHUE 24"},
     {"TOV.RES", "TOV.EXE"},
     true},
    {"install_printer", {"drivers", "install", "printer", "Quillon Dot 9"}, {"TOV.RES"}},
    {"remove_scanner", {"drivers", "install", "scanner", "None"}, {"TOV.RES"}},
    {"remove_resource", {"res", "remove", "TOV.RES", "FONT", "1"}, {"TOV.RES"}},
    {"build_texts", {"texts", "build", "fr.po", "-o", "TOVINSTL.RES"}, {"TOVINSTL.RES"}},
};

const char* const TRANSLATIONS =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Abandonn\xc3\xa9\"\n\n"
    "msgctxt \"58\"\nmsgid \"RUN TIME DEFAULTS         \"\nmsgstr \"EX\xc3\x89"
    "CUTION\"\n";

// The demo files, a translation, and an old texts file for the build to replace.
void prepare(const fs::path& dir) {
  fixtures::writeDemo(dir);
  std::ofstream(dir / "fr.po", std::ios::binary) << TRANSLATIONS;
  fixtures::writeFile(dir / "TOVINSTL.RES", fixtures::makeResourceFile({{"TEXT", 2, {'X', 0}}}));
}

Snapshot snapshot(const fs::path& dir, const Operation& op) {
  Snapshot s;
  for (const std::string& f : op.files)
    s[f] = fs::exists(dir / f) ? std::optional<Bytes>(fixtures::readFile(dir / f)) : std::nullopt;
  return s;
}

// A second name for the file the operation changes: no copy can stand in for a file with
// hard links, so the change is made in place behind its rollback journal.
constexpr const char* LINKNAME = "LINKED.RES";

void prepare(const fs::path& dir, const Operation& op, bool linked) {
  prepare(dir);
  if (linked) fs::create_hard_link(dir / op.files[0], dir / LINKNAME);
}

// The states an operation may leave: before, after, and for a display installation the
// new TOV.RES with the old TOV.EXE.
struct States {
  Snapshot before, after;
  std::vector<std::string> names;  // the directory's files before
  std::vector<std::string> namesAfter;
  explicit States(const Operation& op, bool linked = false) {
    TempDir dir;
    prepare(dir.path(), op, linked);
    before = snapshot(dir.path(), op);
    names = filesIn(dir.path());
    ToolResult r = tovtool(dir.path(), op.args);
    EXPECT_EQ(r.status, 0) << r.err;
    after = snapshot(dir.path(), op);
    namesAfter = filesIn(dir.path());
  }
  bool allowed(const Snapshot& now, const Operation& op) const {
    if (now == before || now == after) return true;
    Snapshot halfway = before;
    halfway[op.files[0]] = after.at(op.files[0]);
    return op.resourceFileFirst && now == halfway;
  }
};

// The resource file the operation changes has no fault of structure.
void expectSound(const fs::path& dir, const Operation& op) {
  ToolResult check = tovtool(dir, {"res", "check", op.files[0]});
  EXPECT_EQ(check.status, 0) << check.out;
}

// The full result is exactly what the resource operations give when run in place, as
// they did before changes were made on a copy.
TEST(Safety, TheCopyGivesTheBytesOfTheOperationsInPlace) {
  TempDir dir;
  prepare(dir.path());
  Bytes driver;
  {
    InDirectory here(dir.path());
    int catalog = OPENRF("TOVDRV.RES");
    int res = OPENRF("TOV.RES");
    ASSERT_GT(catalog, 0);
    ASSERT_GT(res, 0);
    RFENTRY e{};
    ASSERT_EQ(GETRF(catalog, "GRAF", 143, &e), 1);  // Kestrel TrueHue 24
    driver.resize(e.size);
    ASSERT_EQ(GETDATARF(driver.data(), catalog, e.size), 1);
    RFENTRY old{{'G', 'R', 'A', 'F'}, 255, 0};
    ASSERT_EQ(REMOVERESRF(res, &old), 1);
    ASSERT_EQ(ADDRF(res, "GRAF", 255, uint16_t(driver.size()), driver.data()), 1);
    CLOSERF(res);
    CLOSERF(catalog);
  }
  States states(OPERATIONS[0]);
  EXPECT_EQ(states.after.at("TOV.RES"), fixtures::readFile(dir / "TOV.RES"));
  EXPECT_NE(states.after.at("TOV.RES"), states.before.at("TOV.RES"));
}

struct Fault {
  const char* name;
  FileRequest kind;
  uint32_t keep;
  int error;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const Fault FAULTS[] = {
    {"disk_full", FileRequest::Write, 0, ENOSPC},
    {"write_error", FileRequest::Write, 0, EIO},
    {"short_write", FileRequest::Write, 7, ENOSPC},
    {"read_error", FileRequest::Read, 0, EIO},
    {"short_read", FileRequest::Read, 5, EIO},
    {"sync_fails", FileRequest::Sync, 0, EIO},
    {"rename_fails", FileRequest::Rename, 0, EIO},
    {"no_copy_possible", FileRequest::Create, 0, EACCES},
};

class Faults : public testing::TestWithParam<std::tuple<Operation, Fault>> {};

// The fault strikes the 1st, 2nd, ... request of its kind until the operation no longer
// reaches it.
TEST_P(Faults, AtEachStepAreReportedAndLeaveTheFilesAsTheyWere) {
  const auto& [op, fault] = GetParam();
  States states(op);
  int failed = 0;
  for (int nth = 1;; ++nth) {
    TempDir dir;
    prepare(dir.path());
    InjectedState injected;
    injectFault(fault.kind, nth, fault.keep, fault.error);
    ToolResult r = tovtool(dir.path(), op.args);
    bool fired = !faultPending(fault.kind);
    clearFileFaults();
    Snapshot now = snapshot(dir.path(), op);
    if (!fired || r.status == 0) {
      // A read the operation can do without (a catalog entry behind the chosen driver)
      // changes nothing about the result.
      ASSERT_EQ(r.status, 0) << nth << ": " << r.err;
      EXPECT_TRUE(now == states.after) << "request " << nth;
      if (!fired) break;
      EXPECT_EQ(fault.kind, FileRequest::Read) << "only a read may fail unseen";
      continue;
    }
    ++failed;
    EXPECT_EQ(r.status, 1) << "request " << nth;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(states.allowed(now, op)) << "request " << nth << ": " << r.err;
    if (now == states.before) {
      EXPECT_EQ(filesIn(dir.path()), states.names) << "request " << nth << ": a copy left";
    }
    expectSound(dir.path(), op);
  }
  EXPECT_GT(failed, 0) << "the operation never made such a request";
}

INSTANTIATE_TEST_SUITE_P(Tool, Faults,
                         testing::Combine(testing::ValuesIn(OPERATIONS), testing::ValuesIn(FAULTS)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Runs tovtool in a child that `arm` prepares; its exit status, KILLEDSTATUS when it was
// ended at an armed request.
template <class Arm>
int runInChild(const fs::path& dir, const std::vector<std::string>& args, Arm arm) {
  pid_t pid = fork();
  if (pid == 0) {
    arm();
    ToolResult r = tovtool(dir, args);
    _exit(r.status == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KillPoints : public testing::TestWithParam<std::tuple<Operation, bool>> {};

// The child dies just before its 1st, 2nd, ... write, sync, rename, creation or removal,
// until the operation completes before the armed one. With the file hard-linked, the same
// over the change in place: the journal, the change, the journal's removal, and the next
// run's rollback.
TEST_P(KillPoints, LeaveTheFilesBeforeOrAfterAndTheNextRunCleansUp) {
  const auto& [op, linked] = GetParam();
  States states(op, linked);
  int killed = 0;
  for (int nth = 1;; ++nth) {
    TempDir dir;
    prepare(dir.path(), op, linked);
    int status = runInChild(dir.path(), op.args, [nth] { injectKill(nth); });
    Snapshot now = snapshot(dir.path(), op);
    if (status == 0) {
      EXPECT_TRUE(now == states.after);
      break;
    }
    ASSERT_EQ(status, KILLEDSTATUS) << "request " << nth;
    ++killed;
    EXPECT_TRUE(states.allowed(now, op)) << "killed at request " << nth;
    expectSound(dir.path(), op);
    // Whatever the killed run left behind, the next run clears it and completes the change
    // (a removal that was already complete finds nothing more to remove).
    ToolResult again = tovtool(dir.path(), op.args);
    if (!(now == states.after)) {
      EXPECT_EQ(again.status, 0) << again.err;
    }
    EXPECT_TRUE(snapshot(dir.path(), op) == states.after) << "after a kill at " << nth;
    EXPECT_EQ(filesIn(dir.path()), states.namesAfter) << "after a kill at " << nth;
    if (linked) {
      EXPECT_EQ(fixtures::readFile(dir / LINKNAME), fixtures::readFile(dir / op.files[0]))
          << "still one file after a kill at " << nth;
    }
  }
  EXPECT_GE(killed, 4) << "copy, sync, rename and directory sync at the least";
}

INSTANTIATE_TEST_SUITE_P(Tool, KillPoints,
                         testing::Combine(testing::ValuesIn(OPERATIONS), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_in_place" : "");
                         });

// The installer, like the tool, puts back what a crash cut off before it reads anything:
// killed after the change in place was written and before its journal was cleared,
// TOV.RES goes back to its old bytes.
TEST(Safety, TheInstallerRollsBackAnInterruptedChangeFirst) {
  const Operation& op = OPERATIONS[1];
  States states(op, true);
  bool torn = false;
  for (int nth = 1; !torn; ++nth) {
    TempDir dir;
    prepare(dir.path(), op, true);
    int status = runInChild(dir.path(), op.args, [nth] { injectKill(nth); });
    ASSERT_EQ(status, KILLEDSTATUS) << "no kill point left a changed TOV.RES with its journal";
    torn = fixtures::readFile(dir / "TOV.RES") != states.before.at("TOV.RES") &&
           fs::exists(dir / ".TOV.RES.tovjournal");
    if (!torn) continue;
    RunResult r = runInstaller(dir.path(), {key::F9});
    resetRun();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), states.before.at("TOV.RES"));
    EXPECT_EQ(filesIn(dir.path()), states.names);
  }
}

// A loop of symbolic links is no file at all, and is named for what it is.
TEST(Safety, ALoopOfLinksIsRefusedAsALoopNotAsAMissingFile) {
  TempDir dir;
  fs::create_symlink("B.EXE", dir / "A.EXE");
  fs::create_symlink("A.EXE", dir / "B.EXE");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"config", "set", "--exe", "A.EXE", "print-dates=on"},
        std::vector<std::string>{"config", "show", "--exe", "A.EXE"},
        std::vector<std::string>{"res", "list", "A.EXE"}}) {
    ToolResult r = tovtool(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tovtool: A.EXE: a loop of symbolic links\n") << args[0] << " " << args[1];
  }
}

// A display installation cut between its two files says where each stands, in one line.
TEST(Safety, ADisplayInstallationCutBetweenItsFilesSaysWhichHoldsWhat) {
  const Operation& op = OPERATIONS[0];
  States states(op);
  TempDir dir;
  prepare(dir.path());
  injectFault(FileRequest::Sync, 3);  // the copy's, the directory's, then TOV.EXE's
  ToolResult r = tovtool(dir.path(), op.args);
  bool fired = !faultPending(FileRequest::Sync);
  clearFileFaults();
  ASSERT_TRUE(fired);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tovtool: TOV.EXE: update error: the file may be corrupted; TOV.RES already holds "
            "the new display driver KESTREL TRUEHUE 24, and the same command sets the "
            "display type once TOV.EXE can be written\n");
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), states.after.at("TOV.RES"));
}

// The resource file named by --res is the one an installation changes, with the same bytes
// as TOV.RES would get; the TOV.RES beside it stays as it was.
TEST(Safety, AnInstallationChangesTheFileNamedByResAndNoOther) {
  const Operation& op = OPERATIONS[1];
  States states(op);
  TempDir dir;
  prepare(dir.path());
  fs::create_directory(dir / "other");
  fs::copy_file(dir / "TOV.RES", dir / "other" / "APP.RES");
  std::vector<std::string> names = filesIn(dir.path());
  std::vector<std::string> args = op.args;
  args.insert(args.end(), {"--res", "other/APP.RES"});
  ToolResult r = tovtool(dir.path(), args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fixtures::readFile(dir / "other" / "APP.RES"), states.after.at("TOV.RES"));
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), states.before.at("TOV.RES"));
  EXPECT_EQ(filesIn(dir.path()), names);
  EXPECT_EQ(filesIn(dir / "other"), std::vector<std::string>{"APP.RES"});
}

// A real limit on the file size, not an injected fault: the copy fits, the new driver
// behind the last resource does not. As on a full disk, nothing changes and it is said.
TEST(Safety, ARealFileSizeLimitChangesNothing) {
  TempDir dir;
  prepare(dir.path());
  const Operation& op = OPERATIONS[0];
  Snapshot before = snapshot(dir.path(), op);
  std::vector<std::string> names = filesIn(dir.path());
  auto limit = rlim_t(fs::file_size(dir / "TOV.RES"));
  int status = runInChild(dir.path(), op.args, [limit] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(snapshot(dir.path(), op) == before);
  EXPECT_EQ(filesIn(dir.path()), names);
}

// TOV.RES whose count promises more resources than it holds, with no display driver among
// those it does hold: nobody can tell whether one is installed. An installation stops
// there instead of adding a second one, and the listing says why.
TEST(Safety, AnUnreadableTOVRESIsNeverTakenForOneWithoutADriver) {
  TempDir dir;
  prepare(dir.path());
  fixtures::writeFile(dir / "TOV.RES",
                      fixtures::makeResourceFile({{"FONT", 1, Bytes(90, 1)}}, 0, 3));
  Bytes res = fixtures::readFile(dir / "TOV.RES");
  Bytes exe = fixtures::readFile(dir / "TOV.EXE");
  ToolResult r = tovtool(dir.path(), OPERATIONS[0].args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tovtool: TOV.RES: Error writing new resource to TOV.RES: TOV.RES cannot be read; "
            "nothing changed\n");
  EXPECT_EQ(fixtures::readFile(dir / "TOV.RES"), res);
  EXPECT_EQ(fixtures::readFile(dir / "TOV.EXE"), exe);
  ToolResult list = tovtool(dir.path(), {"drivers", "list", "display"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "tovtool: TOV.RES: the installed driver cannot be read\n");
}

}  // namespace
}  // namespace tov::test
