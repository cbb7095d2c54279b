// The built tovtool as a process: standard output that fails, a reader that went away,
// FIFOs where files should be, the completion scripts in their shells, and the template
// under gettext's own tools.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "demo.h"
#include "harness.h"

namespace tov::test {
namespace {

struct Outcome {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line in `dir`; "tovtool" there is the program under test. A command
// that hangs is ended after a minute, which fails the test that expected an answer.
Outcome shell(const std::filesystem::path& dir, const std::string& command) {
  TempDir scratch("tovproc");
  std::string tool = std::filesystem::path(TOVTOOL_PATH).parent_path().string();
  std::string line = "cd " + shellQuoted(dir.string()) + " && PATH=" + shellQuoted(tool) +
                     ":\"$PATH\" timeout 60 bash -c " + shellQuoted(command) + " >" +
                     shellQuoted((scratch / "out").string()) + " 2>" +
                     shellQuoted((scratch / "err").string());
  int raw = std::system(line.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = slurp(scratch / "out");
  o.err = slurp(scratch / "err");
  return o;
}

// Runs tovtool with its standard output on the write end of a pipe whose read end is
// already closed, as after `| head` has gone.
Outcome intoClosedPipe(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       bool ignoreSigpipe) {
  TempDir scratch("tovproc");
  int fds[2];
  if (pipe(fds) != 0) return {};
  close(fds[0]);
  pid_t child = fork();
  if (child == 0) {
    if (ignoreSigpipe) std::signal(SIGPIPE, SIG_IGN);
    int err = open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fds[1], 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(TOVTOOL_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TOVTOOL_PATH, argv.data());
    _exit(127);
  }
  close(fds[1]);
  int raw = 0;
  waitpid(child, &raw, 0);
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  o.err = slurp(scratch / "err");
  return o;
}

class FailingOutput : public testing::TestWithParam<std::string> {};

TEST_P(FailingOutput, AFullDiskIsAFailureAndAGoneReaderEndsQuietly) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Outcome full = shell(dir.path(), "tovtool " + GetParam() + " >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "tovtool: standard output: No space left on device\n");

  std::vector<std::string> args;
  std::istringstream words(GetParam());
  for (std::string w; words >> w;) args.push_back(w);
  for (bool ignored : {false, true}) {
    Outcome gone = intoClosedPipe(dir.path(), args, ignored);
    EXPECT_EQ(gone.status, 128 + SIGPIPE) << (ignored ? "SIGPIPE ignored" : "SIGPIPE default");
    EXPECT_EQ(gone.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Tool, FailingOutput,
                         testing::Values("config show", "res list TOV.RES", "drivers list printer",
                                         "texts export", "config show --json"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

// A change that was made and then could not be told: the files stay changed, the status
// says so (3, not 1's "refused"), and standard error names what changed.
struct ToldTooLateCase {
  const char* name;
  const char* command;
  const char* check;  // prints the setting or list the change shows in
  const char* changed;
};

class ToldTooLate : public testing::TestWithParam<ToldTooLateCase> {};

TEST_P(ToldTooLate, IsAChangeMadeWithItsOwnStatus) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  std::string before = shell(dir.path(), GetParam().check).out;
  Outcome o = shell(dir.path(), std::string(GetParam().command) + " >/dev/full");
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(GetParam().changed), std::string::npos) << o.err;
  EXPECT_NE(shell(dir.path(), GetParam().check).out, before) << "the change stands";
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ToldTooLate,
    testing::Values(ToldTooLateCase{"config_set", "tovtool config set -v display-gamma=1.30",
                                    "tovtool config show", "TOV.EXE"},
                    ToldTooLateCase{"drivers_install",
                                    "tovtool drivers install -v printer 'Inkwell Jet 300'",
                                    "tovtool drivers list printer", "TOV.RES"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FifoCase {
  const char* name;
  const char* fifo;     // the file made a FIFO
  const char* command;  // run with nobody writing to it
  const char* says;
};

class Fifos : public testing::TestWithParam<FifoCase> {};

TEST_P(Fifos, AreRefusedWithoutWaiting) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  std::filesystem::remove(dir / GetParam().fifo);
  ASSERT_EQ(mkfifo((dir / GetParam().fifo).c_str(), 0644), 0);
  Outcome o = shell(dir.path(), GetParam().command);
  EXPECT_EQ(o.status, 1) << "124 means it hung";
  EXPECT_NE(o.err.find(GetParam().says), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tool, Fifos,
    testing::Values(
        FifoCase{"executable", "TOV.EXE", "tovtool config show", "TOV.EXE: not a regular file"},
        FifoCase{"executable_to_set", "TOV.EXE", "tovtool config set display-type=ega",
                 "TOV.EXE: not a regular file"},
        FifoCase{"resource_file", "TOV.RES", "tovtool res list TOV.RES", "not a regular file"},
        FifoCase{"catalog", "TOVPDR.RES", "tovtool drivers list printer",
                 "TOVPDR.RES: not a regular file"},
        FifoCase{"translations", "fr.po", "tovtool texts build fr.po", "fr.po: not a regular file"},
        FifoCase{"data_to_add", "data", "tovtool res add TOV.RES ABCD 1 data",
                 "data: not a regular file"},
        FifoCase{"output", "out.pot", "tovtool texts export -o out.pot",
                 "out.pot: not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

class Completion : public testing::TestWithParam<bool> {};

// With and without the bash-completion package loaded first, as most desktops have it.
TEST_P(Completion, BashCompletesSettingsValuesAndDriverNames) {
  TempDir dir;
  std::filesystem::create_directory(dir / "inst");
  fixtures::writeDemo(dir / "inst");
  std::string first = GetParam() ? "source /usr/share/bash-completion/bash_completion && " : "";
  auto complete = [&](const std::string& words) {
    return shell(dir.path(), first + "source <(tovtool completion bash) && COMP_WORDS=(" + words +
                                 ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _tovtool && "
                                 "printf '%s\\n' \"${COMPREPLY[@]}\"");
  };
  Outcome setting = complete("tovtool config set disp");
  EXPECT_EQ(setting.out, "display-type=\ndisplay-gamma=\n") << setting.err;
  // Bash hands a completion "display-type", "=", "su" for "display-type=su".
  Outcome value = complete("tovtool -C inst config set display-type = su");
  EXPECT_EQ(value.out, "super-vga\n") << value.err;
  // Right after the '=', bash's word is "=" and the value goes in after it.
  Outcome afterEquals = complete("tovtool config set print-dates =");
  EXPECT_EQ(afterEquals.out, "on\noff\n") << afterEquals.err;
  Outcome driver = complete("tovtool -C inst drivers install printer Quil");
  EXPECT_EQ(driver.out, "Quillon\\ Dot\\ 9\nQuillon\\ Dot\\ 24\\ Wide\n") << driver.err;
  Outcome quotedDriver = complete("tovtool -C inst drivers install scanner '\"Optiquill S'");
  EXPECT_EQ(quotedDriver.out, "\"Optiquill Sheetfeed\"\n\"Optiquill Slide 2700\"\n");
  Outcome command = complete("tovtool dr");
  EXPECT_EQ(command.out, "drivers\n");
}

INSTANTIATE_TEST_SUITE_P(Tool, Completion, testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "with_bash_completion" : "plain_bash");
});

TEST(Completion, FishCompletesAndZshReadsItsScript) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Outcome fish = shell(dir.path(),
                       "tovtool completion fish -o c.fish && fish --no-config -c "
                       "'source c.fish; complete -C\"tovtool drivers install scanner Panora\"'");
  EXPECT_EQ(fish.out, "Panora Colour 1200\nPanora Grey 300\n") << fish.err;
  Outcome zsh = shell(dir.path(), "tovtool completion zsh -o _tovtool && zsh -n _tovtool");
  EXPECT_EQ(zsh.status, 0) << zsh.err;
}

TEST(TranslationKit, GettextsToolsFindNothingToSayAboutTheTemplate) {
  TempDir dir;
  Outcome o = shell(dir.path(),
                    "tovtool texts export -o tovinstl.pot && msgfmt -c -o /dev/null tovinstl.pot "
                    "&& msgcat tovinstl.pot >/dev/null && msginit --no-translator -l fr_FR.UTF-8 "
                    "-i tovinstl.pot -o fr.po >/dev/null && msgfmt -c -o /dev/null fr.po");
  EXPECT_EQ(o.status, 0);
  // msginit says "Created fr.po." and nothing else.
  EXPECT_EQ(o.err, "Created fr.po.\n");
}

struct KitCase {
  const char* name;
  const char* text;       // msgctxt
  std::string msgstr;     // as a .po string, without its quotes
  bool msgfmtAccepts;     // msgfmt -c
  const char* buildSays;  // a part of texts build's refusal, or "" where it builds
};

class GettextAgrees : public testing::TestWithParam<KitCase> {};

// The template goes through gettext's own tools as a translator's would: msginit keeps the
// room in the comments, and what msgfmt -c accepts or refuses about placeholders the build
// accepts or refuses too.
TEST_P(GettextAgrees, FromTemplateThroughMsginitAndMsgfmtToTheBuild) {
  TempDir dir;
  Outcome made = shell(dir.path(),
                       "tovtool texts export -o tovinstl.pot && msginit "
                       "--no-translator -l fr_FR.UTF-8 -i tovinstl.pot -o fr.po");
  ASSERT_EQ(made.status, 0) << made.err;
  std::string pot = slurp(dir / "tovinstl.pot"), fr = slurp(dir / "fr.po");
  for (std::size_t at = pot.find("#. Room:"); at != std::string::npos;
       at = pot.find("#. Room:", at + 1)) {
    std::string room = pot.substr(at, pot.find('\n', at) - at);
    EXPECT_NE(fr.find(room), std::string::npos) << room;
  }
  std::regex entry(std::string("(msgctxt \"") + GetParam().text +
                   "\"\nmsgid [^\n]*\n(\"[^\n]*\"\n)*)msgstr \"\"");
  std::string translated = std::regex_replace(fr, entry, "$1msgstr \"" + GetParam().msgstr + "\"",
                                              std::regex_constants::format_first_only);
  ASSERT_NE(translated, fr);
  std::ofstream(dir / "fr.po", std::ios::binary) << translated;
  Outcome checked = shell(dir.path(), "msgfmt -c -o /dev/null fr.po");
  EXPECT_EQ(checked.status == 0, GetParam().msgfmtAccepts) << checked.err;
  Outcome built = shell(dir.path(), "tovtool texts build fr.po");
  EXPECT_EQ(built.status == 0, *GetParam().buildSays == '\0') << built.err;
  EXPECT_NE(built.err.find(GetParam().buildSays), std::string::npos) << built.err;
}

INSTANTIATE_TEST_SUITE_P(
    TranslationKit, GettextAgrees,
    testing::Values(
        KitCase{"version_left_out_where_allowed", "6", "   Installation de TOV", true, ""},
        KitCase{"file_name_left_out_where_not", "0", "Mis \xc3\xa0 jour.\\n", false,
                "text 0: a placeholder of the English text is left out"},
        KitCase{"file_name_kept", "0", "%s mis \xc3\xa0 jour.\\n", true, ""},
        KitCase{"widths_past_the_room", "6", "%-30d.%-30d", true, "text 6: 61 characters as shown"},
        KitCase{"label_past_its_room", "36", std::string(28, 'm') + ":", true,
                "text 36: 29 characters as shown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Installer, RefusesArgumentsWithItsUsage) {
  TempDir dir;
  std::string installer = std::string("'") + TOVINSTL_PATH + "'";
  Outcome unknown = shell(dir.path(), installer + " --frob");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("tovinstl: unknown argument '--frob'\nUsage: tovinstl", 0), 0u)
      << unknown.err;
  Outcome help = shell(dir.path(), installer + " -h");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("-C, --directory DIR"), std::string::npos) << help.out;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

struct StartCase {
  const char* name;
  const char* arguments;
  int status;
  const char* out;  // a part of what the screen gets
  const char* err;  // a part of standard error
};

class InstallerStart : public testing::TestWithParam<StartCase> {};

// On a terminal (script's pseudo-terminal), standard error kept apart. "inst" holds a
// TOV.EXE without a block, so a start there ends at once with the screen's own line.
TEST_P(InstallerStart, SaysWhyAndWhatToDo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "inst");
  fixtures::writeFile(dir / "inst" / "TOV.EXE", fixtures::Bytes(100, 0));
  std::string installer = std::string("'") + TOVINSTL_PATH + "' " + GetParam().arguments;
  Outcome o = shell(dir.path(), "script -qec " + shellQuoted(installer + " 2>err") +
                                    " /dev/null; status=$?; cat err >&2; exit $status");
  EXPECT_EQ(o.status, GetParam().status);
  EXPECT_NE(o.out.find(GetParam().out), std::string::npos) << o.out;
  EXPECT_NE(o.err.find(GetParam().err), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Installer, InstallerStart,
    testing::Values(StartCase{"no_executable", "", 1, "Can't find TOV.EXE.",
                              "tovinstl: TOV.EXE: no such file\ntovinstl: run where TOV.EXE "
                              "is, or use -C DIR; 'tovtool demo DIR' makes a demo\n"},
                    StartCase{"directory_given", "-C inst", 1,
                              "Error locating TOV.EXE configuration block.", ""},
                    StartCase{"directory_attached", "--directory=inst", 1,
                              "Error locating TOV.EXE configuration block.", ""},
                    StartCase{"directory_missing", "-C nowhere", 1, "",
                              "tovinstl: nowhere: cannot work there: No such file or directory"},
                    StartCase{"directory_without_its_name", "-C", 2, "",
                              "tovinstl: option -C needs DIR\nUsage: tovinstl"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
