// tovtool's command line as git, apt and coreutils have taught people to expect it: "--"
// ends the options, "-" is standard input or output, -C names the installation directory,
// usage errors exit 2 and refusals 1.
#include <gtest/gtest.h>

#include <sstream>

#include "commands.h"
#include "core/filelock.h"
#include "demo.h"
#include "harness.h"
#include "resfile/resfile.h"
#include "tool_support.h"

namespace tov::test {
namespace {

using fixtures::Bytes;

// Five bytes, so extracting TEXT 11 prints exactly hello.
const Bytes TEXTDATA = {'h', 'e', 'l', 'l', 'o'};

// Turns file bytes into the string tovtool takes as standard input, byte for byte, so binary files
// can be piped in.
std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A resource file with one entry, type TEXT number 11 holding TEXTDATA; the same bytes serve as
// A.RES, -x.RES and piped input.
Bytes sample() { return fixtures::makeResourceFile({{"TEXT", 11, TEXTDATA}}); }

// A minimal PO catalogue: the empty msgid carries the header declaring UTF-8, then one entry with
// context 2 for Aborted; dash_reads_and_writes_texts expects MERORSRC in what texts build writes
// from it.
const std::string PO =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgctxt \"2\"\nmsgid \"Aborted\"\nmsgstr \"Fini\"\n";

// One command line and what tovtool must answer. out and err are matched as substrings, so an
// empty string accepts any output, since find("") is 0.
struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  // standard input
  // The exit status expected: 0 for success, 1 for a refusal, 2 for a usage error.
  int status;
  std::string out;  // what standard output holds (a part of it)
  std::string err;  // what standard error holds (a part of it)
};

// Parameterised over CliCase so every convention runs the same setup and checks.
class Conventions : public testing::TestWithParam<CliCase> {};

// The directory holds the demo installation in "inst", a resource file named "-x.RES",
// a data file named "-1" and A.RES with a TEXT 11 "hello".
TEST_P(Conventions, AnswerAsDocumented) {
  TempDir dir;
  // The demo lives in its own subdirectory, so -C has a target and the top directory has no
  // TOV.EXE or TOV.RES, which the missing_executable and missing_resources cases rely on.
  std::filesystem::create_directory(dir / "inst");
  fixtures::writeDemo(dir / "inst");
  // The leading dash makes this name read as an option unless it follows --.
  fixtures::writeFile(dir / "-x.RES", sample());
  fixtures::writeFile(dir / "A.RES", sample());
  // The data file that options_after_double_dash_are_operands adds; its name -1 would also read as
  // an option without the -- before it.
  fixtures::writeFile(dir / "-1", Bytes{1, 2, 3});
  // tovtool runs in dir, so relative operands such as A.RES and -x.RES name the files written
  // above.
  ToolResult r = tovtool(dir.path(), GetParam().args, GetParam().input);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  // Standard output is printed on failure so a wrong answer can be seen whole.
  EXPECT_NE(r.out.find(GetParam().out), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(GetParam().err), std::string::npos) << r.err;
}

// Each case takes its name field as the test's suffix, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tool, Conventions,
    testing::Values(
        CliCase{"double_dash_ends_options", {"res", "list", "--", "-x.RES"}, "", 0, "TEXT", ""},
        CliCase{"options_after_double_dash_are_operands",
                {"res", "add", "A.RES", "DATA", "7", "--", "-1"},
                "",
                0,
                "",
                ""},
        CliCase{"dash_outside_double_dash_is_an_option",
                {"res", "list", "-x.RES"},
                "",
                2,
                "",
                "unknown option -x.RES"},
        CliCase{"dash_reads_a_resource_file",
                {"res", "list", "-"},
                asString(sample()),
                0,
                "    0 TEXT         11      5      75",
                ""},
        CliCase{"dash_writes_extracted_data",
                {"res", "extract", "A.RES", "TEXT", "11", "-o", "-"},
                "",
                0,
                "hello",
                ""},
        CliCase{
            "dash_reads_data_to_add", {"res", "add", "A.RES", "NEWR", "1", "-"}, "xyz", 0, "", ""},
        CliCase{"dash_is_never_changed_in_place",
                {"res", "remove", "-", "TEXT", "11"},
                asString(sample()),
                1,
                "",
                "standard input: cannot be changed in place"},
        CliCase{"dash_reads_and_writes_texts",
                {"texts", "build", "-", "-o", "-"},
                PO,
                0,
                "MERORSRC",
                ""},
        CliCase{"dash_reads_the_executable",
                {"-C", "inst", "config", "show", "--exe", "-", "display-type"},
                asString(fixtures::makeExecutable(fixtures::demoBlock())),
                0,
                "display-type=vga\n",
                ""},
        CliCase{"directory_before_the_command",
                {"-C", "inst", "drivers", "list", "scanner"},
                "",
                0,
                "* Sightline Flatbed 600",
                ""},
        CliCase{"directory_among_the_options",
                {"config", "show", "drive-map", "-C", "inst"},
                "",
                0,
                "drive-map=CDE\n",
                ""},
        CliCase{"directory_that_is_not_there",
                {"-C", "nowhere", "config", "show"},
                "",
                1,
                "",
                "tovtool: nowhere: cannot work there"},
        CliCase{"option_with_attached_value",
                {"res", "extract", "A.RES", "TEXT", "11", "--output=-"},
                "",
                0,
                "hello",
                ""},
        CliCase{"typo_in_an_option_gets_a_suggestion",
                {"res", "list", "--jsno", "A.RES"},
                "",
                2,
                "",
                "tovtool: unknown option --jsno; did you mean --json?\nusage: tovtool res list"},
        CliCase{"switch_given_a_value",
                {"res", "list", "--json=1", "A.RES"},
                "",
                2,
                "",
                "tovtool: option --json takes no value\nusage: tovtool res list"},
        CliCase{"switch_given_a_value_before_the_command",
                {"--version=1"},
                "",
                2,
                "",
                "tovtool: option --version takes no value\n"},
        CliCase{"typo_in_a_command", {"cnofig", "show"}, "", 2, "", "did you mean config?"},
        CliCase{"missing_operand",
                {"res", "extract", "A.RES", "TEXT"},
                "",
                2,
                "",
                "tovtool: missing NUMBER"},
        CliCase{
            "operand_too_many", {"res", "list", "A.RES", "B"}, "", 2, "", "unexpected operand B"},
        CliCase{
            "refusal", {"res", "list", "NONE.RES"}, "", 1, "", "tovtool: NONE.RES: no such file"},
        CliCase{"help_of_a_command",
                {"res", "extract", "--help"},
                "",
                0,
                "usage: tovtool res extract FILE TYPE NUMBER [-o FILE]",
                ""},
        CliCase{"help_command_names_the_command",
                {"help", "res", "extract"},
                "",
                0,
                "usage: tovtool res extract FILE TYPE NUMBER [-o FILE]",
                ""},
        CliCase{"help_command_of_an_unknown_command",
                {"help", "cnofig"},
                "",
                2,
                "",
                "did you mean config?"},
        CliCase{"version_is_in_the_help", {"--help"}, "", 0, "  --version ", ""},
        CliCase{"missing_executable_says_where_to_run",
                {"config", "show"},
                "",
                1,
                "",
                "tovtool: TOV.EXE: no such file\ntovtool: run where TOV.EXE is, or use -C DIR; "
                "'tovtool demo DIR' makes a demo\n"},
        CliCase{"missing_resources_say_where_to_run",
                {"drivers", "list", "printer"},
                "",
                1,
                "",
                "tovtool: TOV.RES: no such file\ntovtool: run where TOV.EXE is"},
        CliCase{"demo_where_no_directory_can_be",
                {"demo", "/proc/x"},
                "",
                1,
                "",
                "tovtool: /proc/x: cannot be made: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike CliCase, output and errors are compared whole, and no input is piped in.
struct ChangeCase {
  const char* name;
  std::vector<std::string> args;  // run in the demo installation
  std::string out;                // all of standard output
  std::string err;                // all of standard error
  // Checked against a byte comparison of both files, so even a change that keeps a file's size
  // counts.
  bool writes;                    // whether TOV.EXE or TOV.RES changes
};

class SaysWhatChanged : public testing::TestWithParam<ChangeCase> {};

// -v names every change, display type and replaced driver included; -n names the same and
// writes nothing; a driver install says what it replaced even when asked for nothing.
TEST_P(SaysWhatChanged, AndDryRunsWriteNothing) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  // Snapshots both files before the run so any change to either can be detected.
  Bytes exe = fixtures::readFile(dir / "TOV.EXE"), res = fixtures::readFile(dir / "TOV.RES");
  ToolResult r = tovtool(dir.path(), GetParam().args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, GetParam().err);
  // same holds only when both files are byte for byte unchanged; a case that writes expects it
  // false.
  bool same =
      fixtures::readFile(dir / "TOV.EXE") == exe && fixtures::readFile(dir / "TOV.RES") == res;
  EXPECT_EQ(!same, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, SaysWhatChanged,
    testing::Values(ChangeCase{"config_set_verbose",
                               {"config", "set", "-v", "display-type=ega", "print-dates=on"},
                               "display-type: vga -> ega\nprint-dates: off -> on\n",
                               "",
                               true},
                    ChangeCase{"config_set_dry_run",
                               {"config", "set", "--dry-run", "display-type=ega"},
                               "display-type: vga -> ega\n",
                               "",
                               false},
                    ChangeCase{"config_set_verbose_without_a_change",
                               {"config", "set", "--verbose", "display-type=vga"},
                               "",
                               "",
                               false},
                    ChangeCase{
                        "config_set_quiet", {"config", "set", "display-type=ega"}, "", "", true},
                    ChangeCase{"driver_install_names_what_it_replaced",
                               {"drivers", "install", "printer", "Quillon Dot 9"},
                               "",
                               "tovtool: TOV.RES: replaced the printer driver Pressmark Laser 6\n",
                               true},
                    ChangeCase{"driver_install_verbose",
                               {"drivers", "install", "-v", "display", "Aurex Onyx Pro"},
                               "display driver: kestrel prism 16 -> Aurex Onyx Pro\n"
                               "display-type: vga -> super-vga\n",
                               "",
                               true},
                    ChangeCase{"driver_install_dry_run",
                               {"drivers", "install", "-n", "display", "Aurex Onyx Pro"},
                               "display driver: kestrel prism 16 -> Aurex Onyx Pro\n"
                               "display-type: vga -> super-vga\n",
                               "",
                               false},
                    ChangeCase{"driver_removal_dry_run",
                               {"drivers", "install", "--dry-run", "scanner", "none"},
                               "scanner driver: Sightline Flatbed 600 -> None\n",
                               "",
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every help fits 80 columns, and "help WORDS" says what "WORDS --help" says.
TEST(Help, FitsEightyColumnsAndHelpCommandSaysTheSame) {
  // An empty directory is enough, as no help request needs an installation.
  TempDir dir;
  // Starts with the empty word list, which asks for tovtool's own help.
  std::vector<std::vector<std::string>> asked = {{}};
  for (const tool::CommandDef& c : tool::commands()) {
    // A group is pushed once per command, so a group with several verbs is asked for more than
    // once; the repeats give the same answers.
    asked.push_back({std::string(c.group)});
    if (!c.verb.empty()) asked.push_back({std::string(c.group), std::string(c.verb)});
  }
  for (const auto& words : asked) {
    // flag becomes WORDS --help and command becomes help WORDS, the two forms that must agree.
    std::vector<std::string> flag = words, command = {"help"};
    flag.emplace_back("--help");
    command.insert(command.end(), words.begin(), words.end());
    ToolResult byFlag = tovtool(dir.path(), flag);
    ToolResult byCommand = tovtool(dir.path(), command);
    // Labels failures with the first and last word; a group asked alone gives its name twice, for
    // example res res.
    std::string said = words.empty() ? "tovtool" : words.front() + " " + words.back();
    EXPECT_EQ(byFlag.status, 0) << said;
    // Only the help command's standard output is compared with the flag's.
    EXPECT_EQ(byCommand.out, byFlag.out) << said;
    std::istringstream lines(byFlag.out);
    // Width is counted in bytes per line, the 80 columns of a terminal.
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 80u) << said << ": " << line;
  }
}

TEST(Conventions, ChangesGoWhereTheOptionsSay) {
  TempDir dir;
  std::filesystem::create_directory(dir / "inst");
  fixtures::writeDemo(dir / "inst");
  // With TOV.EXE renamed away, the command can succeed only if --exe is honoured.
  std::filesystem::rename(dir / "inst" / "TOV.EXE", dir / "inst" / "COPY.EXE");
  // -C and --exe come after the command, and drive-map=-ab follows --, so its leading dash stays
  // inside an assignment and is not read as an option.
  ToolResult r = tovtool(dir.path(), {"config", "set", "-C", "inst", "--exe", "COPY.EXE",
                                      "display-type=ega", "--", "drive-map=-ab"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Reads back from inst without -C; the map given in lowercase comes back as -AB.
  EXPECT_EQ(
      tovtool(dir / "inst", {"config", "show", "--exe", "COPY.EXE", "display-type", "drive-map"})
          .out,
      "display-type=ega\ndrive-map=-AB\n");
}

// "-" is standard input, never a file of that name: another program's lock on a file
// named "-" keeps no command that reads standard input waiting.
TEST(Conventions, StandardInputIsNeverLockedByName) {
  TempDir dir;
  // A real file named - exists so that a lock taken by name would have something to hold.
  fixtures::writeFile(dir / "-", Bytes{1});
  FileLock held;
  // Holds an exclusive lock on that file for the whole run; a tool that locked - by name would not
  // get it.
  ASSERT_TRUE(held.take((dir / "-").string(), LockMode::Exclusive, nullptr));
  // The piped demo executable is what is read, not the one-byte file named -.
  ToolResult r = tovtool(dir.path(), {"config", "show", "--exe", "-", "display-type"},
                         asString(fixtures::makeExecutable(fixtures::demoBlock())));
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard error must stay empty, with no notice about the lock either.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "display-type=vga\n");
}

}  // namespace
}  // namespace tov::test
