// The run from start to exit: start-up failures, save and abort.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/bytes.h"
#include "core/filefaults.h"
#include "harness.h"
#include "run/run.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

// One way start-up can fail: prepare sets up TOV.EXE in a fresh directory, or leaves it absent,
// and line is the only output the run may print.
struct StartCase {
  const char* name;
  void (*prepare)(const std::filesystem::path& exe);
  const char* line;
};

// Builds an executable from the demo block after change has edited it, so each case differs from a
// good file only in the bytes its lambda touches.
Bytes exeWith(void (*change)(CONFIGBLOCK&)) {
  CONFIGBLOCK b = fixtures::demoBlock();
  change(b);
  return fixtures::makeExecutable(b);
}

// Missing, read-only and directory files all print the "Can't find" line; a file cut short, or a
// signature with one wrong byte or wrong letter case, cannot locate the block; and a bad major,
// minor or revision word, at block offsets 4, 6 and 8, gives the version line.
const StartCase START_FAILURES[] = {
    {"missing", [](const std::filesystem::path&) {}, "Can't find TOV.EXE.\r\n"},
    {"read_only",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, fixtures::makeExecutable(fixtures::demoBlock()));
       // The file itself is a valid executable; only its mode differs, and the expected line shows
       // that an unwritable TOV.EXE is reported the same way as a missing one.
       chmod(exe.c_str(), 0444);
     },
     "Can't find TOV.EXE.\r\n"},
    {"directory", [](const std::filesystem::path& exe) { std::filesystem::create_directory(exe); },
     "Can't find TOV.EXE.\r\n"},
    {"too_short_for_signature",
     [](const std::filesystem::path& exe) {
       Bytes b = fixtures::makeExecutable(fixtures::demoBlock());
       // The file ends two bytes into the block, which is too short for the signature that
       // start-up checks.
       b.resize(std::size_t(BLOCKOFFSET) + 2);
       fixtures::writeFile(exe, b);
     },
     "Error locating TOV.EXE configuration block.\r\n"},
    {"wrong_signature",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { b[2] = 'X'; }));
     },
     "Error locating TOV.EXE configuration block.\r\n"},
    {"signature_case",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { b[0] = 't'; }));
     },
     "Error locating TOV.EXE configuration block.\r\n"},
    {"major_8",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { putLe16(&b[4], 8); }));
     },
     "Wrong installer version.\r\n"},
    {"minor_1",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { putLe16(&b[6], 1); }));
     },
     "Wrong installer version.\r\n"},
    {"revision_101",
     [](const std::filesystem::path& exe) {
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { putLe16(&b[8], 101); }));
     },
     "Wrong installer version.\r\n"},
    {"revision_high_byte",
     [](const std::filesystem::path& exe) {
       // This revision word has a nonzero high byte, so a check that compared only the low byte
       // would let it through.
       fixtures::writeFile(exe, exeWith([](CONFIGBLOCK& b) { putLe16(&b[8], 0x0166); }));
     },
     "Wrong installer version.\r\n"},
};

class StartFailure : public testing::TestWithParam<StartCase> {};

TEST_P(StartFailure, PrintsOneLineDrawsNothingAndLeavesTheFile) {
  TempDir dir;
  GetParam().prepare(dir / "TOV.EXE");
  // The contents are recorded only when there is a regular file; the missing and directory cases
  // have nothing to compare afterwards.
  Bytes before = std::filesystem::is_regular_file(dir / "TOV.EXE")
                     ? fixtures::readFile(dir / "TOV.EXE")
                     : Bytes{};
  // F10 is queued so that a run that wrongly went past start-up would save and change the file,
  // which the check below would then catch.
  RunResult r = runInstaller(dir.path(), {key::F10});
  EXPECT_EQ(r.out, GetParam().line);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.frames.empty()) << "no screen may be shown";
  if (std::filesystem::is_regular_file(dir / "TOV.EXE")) {
    EXPECT_EQ(fixtures::readFile(dir / "TOV.EXE"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Run, StartFailure, testing::ValuesIn(START_FAILURES),
                         [](const auto& info) { return std::string(info.param.name); });

// Byte 3 sits between the signature bytes the cases above alter and the major version at offset 4;
// with 0xFF there the run still starts normally, draws its one menu frame and aborts on F9.
TEST(Run, ByteThreeOfTheBlockIsNeverExamined) {
  Installation inst;
  Bytes b = inst.exeBytes();
  b[std::size_t(BLOCKOFFSET) + 3] = 0xFF;
  fixtures::writeFile(inst.exe(), b);
  RunResult r = runInstaller(inst.dir.path(), {key::F9});
  EXPECT_EQ(r.out, "Aborted\r\n");
  EXPECT_EQ(r.frames.size(), 1u);
}

TEST(Run, SaveWithoutChangesRewritesTheSameBytes) {
  Installation inst;
  Bytes before = inst.exeBytes();
  // With no edits, saving puts back exactly the block that was read, so the whole file compares
  // equal.
  RunResult r = runInstaller(inst.dir.path(), {key::F10});
  EXPECT_EQ(r.out, "TOV.EXE updated.\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(inst.exeBytes(), before);
}

TEST(Run, SaveWritesOnlyTheBlock) {
  Installation inst;
  Bytes before = inst.exeBytes();
  // A menu key that opens nothing, then save: the block goes back whole, nothing else moves.
  HeadlessBackend keys{'x', key::Esc, key::F3, key::F10};
  RunResult r = runInstaller(inst.dir.path(), keys);
  ASSERT_EQ(r.status, 0);
  Bytes after = inst.exeBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after, before);
  // Four frames: the first menu and one redraw each after 'x', Esc and F3; F10 ends the run
  // without drawing.
  EXPECT_EQ(r.frames.size(), 4u) << "every other key draws the menu again";
}

TEST(Run, AbortWritesNothing) {
  Installation inst;
  Bytes before = inst.exeBytes();
  // The modification time is compared as well, so an abort that rewrote identical bytes would
  // still fail.
  auto stamp = std::filesystem::last_write_time(inst.exe());
  RunResult r = runInstaller(inst.dir.path(), {key::Enter, key::F9});
  EXPECT_EQ(r.out, "Aborted\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(inst.exeBytes(), before);
  EXPECT_EQ(std::filesystem::last_write_time(inst.exe()), stamp);
}

TEST(Run, ChangedBlockReachesTheFileOnSave) {
  Installation inst;
  Bytes before = inst.exeBytes();
  {
    // MAIN is called directly so that a custom backend can be installed, and resetRun clears what
    // earlier runs left behind.
    InDirectory here(inst.dir.path());
    resetRun();
    // Changes the block between reading and saving, as a page would.
    struct EditingBackend : Backend {
      // Every key read first writes 255 into the DISPLAYTYPE word of the in-memory block and then
      // answers F10, so the save must carry that edit.
      KEYCODE readKey() override {
        setConfigWord(cfg::DISPLAYTYPE, 255);
        return key::F10;
      }
      void bell() override {}
      void writeOut(std::string_view) override {}
    } editing;
    setBackend(&editing);
    EXPECT_EQ(MAIN(), 0);
    setBackend(nullptr);
  }
  Bytes after = inst.exeBytes();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The word is little-endian: 255 lands as 0xFF at its offset and 0 in the byte after it, and
    // every other byte must be unchanged.
    std::size_t displayType = std::size_t(BLOCKOFFSET) + cfg::DISPLAYTYPE;
    if (i == displayType)
      EXPECT_EQ(after[i], 255);
    else if (i == displayType + 1)
      EXPECT_EQ(after[i], 0);
    else
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
}

// A stream that takes every byte into its buffer and fails when the buffer goes out.
std::FILE* streamFailingOnFlush() {
  // Writes always fail, but stdio keeps the bytes in its buffer, so the failure shows up only when
  // the buffer is flushed.
  cookie_io_functions_t io{};
  io.write = [](void*, const char*, size_t) -> ssize_t { return -1; };
  io.seek = [](void*, off64_t*, int) -> int { return 0; };
  io.close = [](void*) -> int { return 0; };
  return fopencookie(nullptr, "w", io);
}

// The block counts as saved only once it is on the disk.
TEST(Run, AFailedSyncIsAnUpdateError) {
  Installation inst;
  InjectedState injected;
  RunResult r =
      runInstaller(inst.dir.path(), {key::F10}, [] { injectFault(FileRequest::Sync, 1); });
  // The pending state is read before clearFileFaults, because after the clear it would read as
  // fired.
  bool fired = !faultPending(FileRequest::Sync);
  clearFileFaults();
  EXPECT_TRUE(fired);
  EXPECT_EQ(r.out, "Update error - TOV.EXE may be corrupted.\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Run, AFailedFlushIsAnUpdateError) {
  resetRun();
  std::FILE* stream = streamFailingOnFlush();
  ASSERT_NE(stream, nullptr);
  // writeBlockBack must report false when flushing the stream fails, even though each write into
  // the buffer seemed to succeed.
  EXPECT_FALSE(writeBlockBack(stream, THECONFIG));
}

}  // namespace
}  // namespace tov::test
