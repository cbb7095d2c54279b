// The table of tovtool's commands: their words, operands and options. Parsing, help,
// "did you mean" and shell completion all read this one table.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace tov::tool {

// What a word in a given place may be, for completion.
enum class Completes {
  Nothing,     // free text, a number
  File,        // a file name
  Directory,   // a directory name
  Type,        // a resource type
  Setting,     // a setting name
  Assignment,  // NAME=VALUE of a setting
  Kind,        // display, printer or scanner
  Driver,      // a driver name from the catalog of the kind given before
  Shell,       // bash, zsh or fish
};

struct OptionDef {
  std::string_view name;      // "--json", "-o"
  std::string_view alias;     // a second spelling ("--output"), or empty
  std::string_view argument;  // what follows it ("FILE"), or empty for a switch
  Completes completes = Completes::Nothing;
  std::string_view help;
};

struct OperandDef {
  std::string_view name;  // "FILE", "NAME=VALUE"
  Completes completes = Completes::Nothing;
};

struct CommandDef {
  std::string_view group;  // "res"
  std::string_view verb;   // "list"; empty for a command of one word
  std::vector<OperandDef> operands;
  std::size_t required = 0;  // operands that must be given
  bool repeats = false;      // the last operand may be given any number of times
  std::vector<const OptionDef*> options;
  std::string_view summary;
  int (*run)(const Invocation&, Io&) = nullptr;
  bool hidden = false;  // left out of help (the completion helper)

  std::string words() const;     // "res list"
  std::string synopsis() const;  // "tovtool res list FILE [--json] [-C DIR]"
};

// Options every command takes.
extern const OptionDef DIRECTORY;  // -C DIR
extern const OptionDef HELP;       // -h, --help
extern const OptionDef VERSION;    // --version, before the command
// The options that may stand before the command: -C DIR, --help, --version.
const std::vector<const OptionDef*>& optionsBeforeCommand();

const std::vector<CommandDef>& commands();
// The options of `command`, its own first, then -C and --help.
std::vector<const OptionDef*> optionsOf(const CommandDef& command);
// The option spelled `word` (name or alias) among `options`, or null.
const OptionDef* findOption(std::span<const OptionDef* const> options, std::string_view word);
// Every spelling of `options`: each name, then its alias where it has one.
std::vector<std::string> spellings(std::span<const OptionDef* const> options);
// The distinct first words of the commands shown in help.
std::vector<std::string> groups();

// The commands, each with its synopsis and summary, as `tovtool --help` shows them.
std::string commandList(std::string_view group = {});
// Where an option's help begins in its row.
constexpr std::size_t OPTIONCOLUMN = 24;
// One option's row of help: its spellings, then what it does.
std::string optionHelp(const OptionDef& option);

int resList(const Invocation& call, Io& io);
int resCheck(const Invocation& call, Io& io);
int resExtract(const Invocation& call, Io& io);
int resAdd(const Invocation& call, Io& io);
int resRemove(const Invocation& call, Io& io);
int configShow(const Invocation& call, Io& io);
int configSet(const Invocation& call, Io& io);
int driversList(const Invocation& call, Io& io);
int driversInstall(const Invocation& call, Io& io);
int textsExport(const Invocation& call, Io& io);
int textsImport(const Invocation& call, Io& io);
int textsBuild(const Invocation& call, Io& io);
int completionScript(const Invocation& call, Io& io);
int completeWords(const Invocation& call, Io& io);
int demo(const Invocation& call, Io& io);

// The help a command prints for --help: synopsis, summary, options (and, for config set,
// every setting with its values).
std::string commandHelp(const CommandDef& command);

}  // namespace tov::tool
