// tovtool res: listings, checks, and changes identical to the installer's own operations.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness.h"
#include "resfile/resfile.h"
#include "tool_support.h"

namespace tov::test {
namespace {

using fixtures::Bytes;
using fixtures::Resource;

// Byte i is seed + 3·i, wrapped to eight bits, so data(5, 1) gives 1, 4, 7, 10, 13; each seed
// gives recognisable content that tests can rebuild and compare.
Bytes data(std::size_t n, uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 3);
  return b;
}

Bytes sampleFile() {
  // Holds four resources: plain data, a display driver, a printer driver and one whose number
  // 0x10000 + 5 = 65541 does not fit in 16 bits, which the listing must still show in full.
  return fixtures::makeResourceFile(
      {{"TEXT", 11, data(5, 1)},
       {"GRAF", 255, fixtures::makeDriverData("MERODRV2", 102, "Demo VGA", 300, 2)},
       {"PDRV", 7, fixtures::makeDriverData("MEROPRDR", 53, "Dot Matrix 9", 200, 3)},
       {"ABCD", 0x10000 + 5, data(100, 4)}},
      17);
}

TEST(ResCommand, ListShowsEveryResourceWithDriverNames) {
  TempDir dir;
  fixtures::writeFile(dir / "A.RES", sampleFile());
  ToolResult r = tovtool(dir.path(), {"res", "list", "A.RES"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The fixed-width columns are index, type, number, size and offset; the first resource's data
  // sits at offset 75, right after the 75-byte header the short_header case names.
  EXPECT_NE(r.out.find("    0 TEXT         11      5      75"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1 GRAF        255    300      90  display: Demo VGA"),
            std::string::npos);
  EXPECT_NE(r.out.find("printer: Dot Matrix 9"), std::string::npos);
  EXPECT_NE(r.out.find("    3 ABCD      65541    100"), std::string::npos);

  // The JSON form carries the same fields, with null for driver, name and fault where a resource
  // has none.
  ToolResult j = tovtool(dir.path(), {"res", "list", "--json", "A.RES"});
  ASSERT_EQ(j.status, 0);
  EXPECT_NE(j.out.find("{\"index\": 1, \"type\": \"GRAF\", \"number\": 255, \"size\": 300, "
                       "\"offset\": 90, \"driver\": \"display\", \"name\": \"Demo VGA\", "
                       "\"fault\": null}"),
            std::string::npos)
      << j.out;
  EXPECT_NE(j.out.find("{\"index\": 0, \"type\": \"TEXT\", \"number\": 11, \"size\": 5, "
                       "\"offset\": 75, \"driver\": null, \"name\": null, \"fault\": null}"),
            std::string::npos);
}

// status is the expected exit code and says is a fragment that must appear in standard output.
struct CheckCase {
  const char* name;
  Bytes file;
  int status;
  const char* says;
};

Bytes withoutTerminator() {
  Bytes d = fixtures::makeDriverData("MEROSCAN", 128, "Flatbed", 200, 5);
  // Overwrites the 28 bytes from offset 128 of the driver data with 'X', so the 28-byte name field
  // the check names holds no zero byte.
  std::fill(d.begin() + 128, d.begin() + 156, uint8_t('X'));
  return fixtures::makeResourceFile({{"SCAN", 1, d}});
}

Bytes truncated() {
  Bytes f = fixtures::makeResourceFile({{"TEXT", 1, data(40, 1)}, {"TEXT", 2, data(40, 2)}});
  // Each resource has 40 data bytes, so dropping the last 15 leaves 25 of the second's, the count
  // the expected message reports.
  f.resize(f.size() - 15);
  return f;
}

Bytes badSignature() {
  Bytes f = fixtures::makeResourceFile({});
  // Only the first byte of the signature changes, so the rest of the header stays well formed and
  // the signature alone is at fault.
  f[0] = 'N';
  return f;
}

class ResCheck : public testing::TestWithParam<CheckCase> {};

// Exit 0 means no faults and 1 means at least one; the message names the file and the offset where
// the fault lies.
TEST_P(ResCheck, ReportsTheFaultAndItsOffset) {
  TempDir dir;
  fixtures::writeFile(dir / "F.RES", GetParam().file);
  ToolResult r = tovtool(dir.path(), {"res", "check", "F.RES"});
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
}

// The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Tool, ResCheck,
    testing::Values(
        CheckCase{"sound", sampleFile(), 0, "F.RES: 4 resources, no faults"},
        CheckCase{"bad_signature", badSignature(), 1,
                  "F.RES: offset 0: not a resource file (bad signature)"},
        CheckCase{"short_header", Bytes{'M', 'E', 'R', 'O', 'R', 'S', 'R', 'C', 0}, 1,
                  "header shorter than 75 bytes"},
        CheckCase{"count_beyond_data", fixtures::makeResourceFile({{"TEXT", 1, data(4, 1)}}, 0, 3),
                  1, "F.RES: offset 89: the count says 3 resources, the file holds 1"},
        CheckCase{
            "truncated_data", truncated(), 1,
            "F.RES: offset 125: resource 1 (TEXT 2) needs 40 data bytes, the file ends after 25"},
        CheckCase{"unterminated_name", withoutTerminator(), 1,
                  "F.RES: offset 75: scanner driver 1: its name has no zero byte within its "
                  "28-byte field"},
        CheckCase{"driver_too_short",
                  fixtures::makeResourceFile(
                      {{"PDRV", 4, Bytes{'M', 'E', 'R', 'O', 'P', 'R', 'D', 'R', 1, 2}}}),
                  1, "printer driver 4: too short to hold its name (10 of 80 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool's changes are the installer's own operations: compare with calling them directly.
TEST(ResCommand, AddAndRemoveMatchTheResourceOperationsByteForByte) {
  TempDir dir;
  fixtures::writeFile(dir / "T.RES", sampleFile());
  fixtures::writeFile(dir / "D.RES", sampleFile());
  fixtures::writeFile(dir / "payload", data(77, 9));

  ASSERT_EQ(tovtool(dir.path(), {"res", "remove", "T.RES", "GRAF", "255"}).status, 0);
  // "0x10" is given in hexadecimal here, while ADDRF below gets 16 and extract gets "16"; the byte
  // comparison only holds if both spellings name the same number.
  ASSERT_EQ(tovtool(dir.path(), {"res", "add", "T.RES", "NEWR", "0x10", "payload"}).status, 0);
  {
    // InDirectory lets the relative name D.RES resolve inside the temporary directory; the block
    // closes the handle before the files are compared.
    InDirectory here(dir.path());
    int h = OPENRF("D.RES");
    // A handle must be positive to count as opened.
    ASSERT_GT(h, 0);
    // The entry gives the type and number of the resource to remove.
    RFENTRY e{{'G', 'R', 'A', 'F'}, 255, 0};
    ASSERT_EQ(REMOVERESRF(h, &e), 1);
    Bytes payload = data(77, 9);
    ASSERT_EQ(ADDRF(h, "NEWR", 16, uint16_t(payload.size()), payload.data()), 1);
    CLOSERF(h);
  }
  // Both files started as the same sampleFile, so equal bytes mean the tool did nothing beyond the
  // direct calls.
  EXPECT_EQ(fixtures::readFile(dir / "T.RES"), fixtures::readFile(dir / "D.RES"));

  ToolResult x = tovtool(dir.path(), {"res", "extract", "T.RES", "NEWR", "16", "-o", "out"});
  ASSERT_EQ(x.status, 0) << x.err;
  EXPECT_EQ(fixtures::readFile(dir / "out"), data(77, 9));
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* says;
};

class ResRefusal : public testing::TestWithParam<RefusalCase> {};

// Every refusal prints on standard error and leaves A.RES byte for byte as it was, even for an
// operation that would change it.
TEST_P(ResRefusal, RefusesWithOneLineAndChangesNothing) {
  TempDir dir;
  fixtures::writeFile(dir / "A.RES", sampleFile());
  fixtures::writeFile(dir / "payload", data(10, 1));
  // 70000 bytes is over the 65535 that a 16-bit size can hold.
  fixtures::writeFile(dir / "big", Bytes(70000, 1));
  fixtures::writeFile(dir / "RO.RES", sampleFile());
  // With mode 0444 the file is readable but not writable, and even a listing is refused for it.
  chmod((dir / "RO.RES").c_str(), 0444);
  Bytes before = fixtures::readFile(dir / "A.RES");
  ToolResult r = tovtool(dir.path(), GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(fixtures::readFile(dir / "A.RES"), before);
}

// Exit 2 marks a malformed command line such as a bad type, number, verb or option; exit 1 marks a
// file or value the tool refuses.
INSTANTIATE_TEST_SUITE_P(
    Tool, ResRefusal,
    testing::Values(
        RefusalCase{
            "missing_file", {"res", "list", "NONE.RES"}, 1, "tovtool: NONE.RES: no such file"},
        RefusalCase{"read_only", {"res", "list", "RO.RES"}, 1, "RO.RES: read-only file"},
        RefusalCase{"remove_absent",
                    {"res", "remove", "A.RES", "GRAF", "1"},
                    1,
                    "A.RES: no GRAF resource numbered 1"},
        RefusalCase{"extract_absent",
                    {"res", "extract", "A.RES", "TEXT", "12", "-o", "x"},
                    1,
                    "no TEXT resource numbered 12"},
        RefusalCase{"add_all_ones",
                    {"res", "add", "A.RES", "TEXT", "0xFFFFFFFF", "payload"},
                    1,
                    "0xFFFFFFFF cannot be stored"},
        RefusalCase{"add_too_large",
                    {"res", "add", "A.RES", "TEXT", "1", "big"},
                    1,
                    "big: larger than 65535 bytes"},
        RefusalCase{"type_length",
                    {"res", "add", "A.RES", "TEX", "1", "payload"},
                    2,
                    "TYPE must be exactly four characters"},
        RefusalCase{"bad_number", {"res", "remove", "A.RES", "TEXT", "12x"}, 2, "NUMBER must be"},
        RefusalCase{"unknown_verb", {"res", "frob"}, 2, "unknown res command frob"},
        RefusalCase{
            "unknown_option", {"res", "list", "--frob", "A.RES"}, 2, "unknown option --frob"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fuzzer's seeds are odd files on purpose: the checker answers each with a verdict.
TEST(ResCommand, CheckGivesAVerdictOnEveryFuzzSeed) {
  int files = 0;
  for (const auto& seed : std::filesystem::recursive_directory_iterator(FUZZ_SEEDS)) {
    if (!seed.is_regular_file()) continue;
    TempDir dir;
    std::filesystem::copy_file(seed.path(), dir / "S.RES");
    ToolResult r = tovtool(dir.path(), {"res", "check", "S.RES"});
    // Any other status, such as a crash or a usage error, fails the seed.
    EXPECT_TRUE(r.status == 0 || r.status == 1) << seed.path();
    EXPECT_FALSE(r.out.empty()) << seed.path();
    ++files;
  }
  // Guards against an empty or missing seed directory letting the loop pass without checking
  // anything.
  EXPECT_GT(files, 0);
}

TEST(ResCommand, EveryCommandHasHelp) {
  TempDir dir;
  for (const char* command : {"res", "config", "drivers", "texts"}) {
    ToolResult r = tovtool(dir.path(), {command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    // rfind from position 0 returns 0 only when the output begins with the usage line for that
    // command.
    EXPECT_EQ(r.out.rfind("usage:\n  tovtool " + std::string(command) + " ", 0), 0u) << command;
  }
  // No arguments at all is a usage error with status 2, while a top-level --help succeeds.
  EXPECT_EQ(tovtool(dir.path(), {}).status, 2);
  EXPECT_EQ(tovtool(dir.path(), {"--help"}).status, 0);
}

}  // namespace
}  // namespace tov::test
