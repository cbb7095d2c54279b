/*
 * Builds the one table of tovtool's commands and the help text drawn from it. table() gives each
 * command its operands, how many of them are required, whether the last one repeats, its own
 * options and the function that runs it. commands() builds that table once and keeps it, so
 * pointers to its entries stay valid. The table stores the addresses of the option constants, and
 * optionsOf puts -C and --help after a command's own options. synopsis, commandList, optionHelp
 * and commandHelp turn the same entries into help text, and the completion code reads the same
 * table through commands(), optionsOf and findOption.
 */
#include "commands.h"

#include <algorithm>

#include "settings.h"
#include "words.h"

namespace tov::tool {

// These three stay outside the anonymous namespace because commands.h declares them extern.
// Completion tests an option against &DIRECTORY, so each one must be a single object.
const OptionDef DIRECTORY{"-C", "--directory", "DIR", Completes::Directory,
                          "work in DIR, the installation directory, as if started there"};
const OptionDef VERSION{"--version", "", "", Completes::Nothing, "print the version and exit"};
const OptionDef HELP{"-h", "--help", "", Completes::Nothing, "show this help and exit"};

namespace {

// Table entries refer to these only by address. Each command lists the ones it accepts, in the
// order its synopsis and help show them.
const OptionDef JSON{"--json", "", "", Completes::Nothing, "print JSON instead of text"};
const OptionDef OUTPUT{"-o", "--output", "FILE", Completes::File,
                       "write to FILE; '-' is standard output"};
const OptionDef EXE{"--exe", "", "FILE", Completes::File, "the executable (default TOV.EXE)"};
const OptionDef RES{"--res", "", "FILE", Completes::File,
                    "the application's resource file (default TOV.RES)"};
const OptionDef LANGUAGE{"--language", "", "LL", Completes::Nothing,
                         "the Language field of the catalog's header (such as fr or pt_BR)"};
const OptionDef CATALOG{"--catalog", "", "FILE", Completes::File,
                        "the catalog (default TOVDRV.RES, TOVPDR.RES or TOVSCN.RES by KIND)"};

const OptionDef DRYRUN{"-n", "--dry-run", "", Completes::Nothing,
                       "print what would change, and change nothing"};
const OptionDef VERBOSE{"-v", "--verbose", "", Completes::Nothing,
                        "print each change as NAME: old -> new"};

// Operands shared by several commands. An operand used by one command only is written inline in
// its entry.
const OperandDef RESFILE{"FILE", Completes::File};
const OperandDef TYPE{"TYPE", Completes::Type};
const OperandDef NUMBER{"NUMBER", Completes::Nothing};
const OperandDef KIND{"KIND", Completes::Kind};

// Each entry holds, in order: group, verb, operand definitions, how many leading operands are
// required, whether the last operand repeats, its own options, the summary, the run function and,
// in the last entry only, hidden. For example "config show" requires 0 of its one operand and
// repeats it, so its synopsis is "tovtool config show [NAME...] [--exe FILE] [--json]".
std::vector<CommandDef> table() {
  return {
      {"res",
       "list",
       {RESFILE},
       1,
       false,
       {&JSON},
       "list the resources of FILE with their driver names",
       resList},
      {"res",
       "check",
       {RESFILE},
       1,
       false,
       {&JSON},
       "report every fault of structure in FILE, with its offset",
       resCheck},
      {"res",
       "extract",
       {RESFILE, TYPE, NUMBER},
       3,
       false,
       {&OUTPUT},
       "copy a resource's data out (to standard output without -o)",
       resExtract},
      {"res",
       "add",
       {RESFILE, TYPE, NUMBER, {"DATA", Completes::File}},
       4,
       false,
       {},
       "add the file DATA ('-' for standard input) as a resource",
       resAdd},
      {"res",
       "remove",
       {RESFILE, TYPE, NUMBER},
       3,
       false,
       {},
       "remove the first resource of that type and number",
       resRemove},
      {"config",
       "show",
       {{"NAME", Completes::Setting}},
       0,
       true,
       {&EXE, &JSON},
       "show the settings (all, or those named) as NAME=VALUE",
       configShow},
      {"config",
       "set",
       {{"NAME=VALUE", Completes::Assignment}},
       1,
       true,
       {&EXE, &DRYRUN, &VERBOSE},
       "change settings; a refused value writes nothing",
       configSet},
      {"drivers",
       "list",
       {KIND},
       1,
       false,
       {&RES, &CATALOG, &JSON},
       "list a catalog (display, printer, scanner), the installed driver marked",
       driversList},
      {"drivers",
       "install",
       {KIND, {"NAME", Completes::Driver}},
       2,
       false,
       {&EXE, &RES, &CATALOG, &DRYRUN, &VERBOSE},
       "install a driver into TOV.RES by name; 'None' removes the installed one",
       driversInstall},
      {"texts",
       "export",
       {},
       0,
       false,
       {&OUTPUT},
       "the installer's texts as a gettext template (.pot)",
       textsExport},
      {"texts",
       "import",
       {{"FILE", Completes::File}},
       0,
       false,
       {&OUTPUT, &LANGUAGE},
       "a TOVINSTL.RES (the default) back into a .po file",
       textsImport},
      {"texts",
       "build",
       {{"LANG.po", Completes::File}},
       1,
       false,
       {&OUTPUT},
       "translations into the installer's texts file (-o, default TOVINSTL.RES)",
       textsBuild},
      {"completion",
       "",
       {{"SHELL", Completes::Shell}},
       1,
       false,
       {&OUTPUT},
       "the completion script for bash, zsh or fish",
       completionScript},
      {"demo",
       "",
       {{"DIR", Completes::Directory}},
       1,
       false,
       {},
       "make a demo installation with invented drivers in DIR",
       demo},
      {"complete",
       "",
       {{"SHELL", Completes::Shell}, {"WORD", Completes::Nothing}},
       1,
       true,
       {},
       "the candidates for the last WORD (used by the completion scripts)",
       completeWords,
       true},
  };
}

// Built by appending: GCC 12 takes some chains of string sums for overlapping copies.
std::string optionSynopsis(const OptionDef& o) {
  // Only the first spelling and the argument appear, as "[-o FILE]" for OUTPUT. The alias shows
  // only in the help rows.
  std::string s = "[";
  s.append(o.name);
  if (!o.argument.empty()) s.append(" ").append(o.argument);
  return s.append("]");
}

}  // namespace

// A one-word command such as "demo" gives just its group, with no trailing space.
std::string CommandDef::words() const {
  std::string s(group);
  if (!verb.empty()) s.append(" ").append(verb);
  return s;
}

// Operands whose index is below required are written bare and the rest in brackets. With repeats,
// "..." follows the last operand, so "config set" (required 1) gives "NAME=VALUE...". Then come
// the command's own options in table order; -C and --help are not added here.
std::string CommandDef::synopsis() const {
  std::string s = "tovtool ";
  s.append(words());
  for (std::size_t i = 0; i < operands.size(); ++i) {
    s.append(i < required ? " " : " [").append(operands[i].name);
    if (repeats && i + 1 == operands.size()) s.append("...");
    if (i >= required) s.append("]");
  }
  for (const OptionDef* o : options) s.append(" ").append(optionSynopsis(*o));
  return s;
}

// Built on the first call and kept for the life of the program, so a pointer such as
// Invocation::command can be held across calls.
const std::vector<CommandDef>& commands() {
  static const std::vector<CommandDef> all = table();
  return all;
}

// --version appears only here, not in optionsOf, so it is offered only before the command word.
const std::vector<const OptionDef*>& optionsBeforeCommand() {
  static const std::vector<const OptionDef*> all = {&DIRECTORY, &HELP, &VERSION};
  return all;
}

// Works on a copy so that the appended -C and --help never change the table. This order is the
// order of help rows and of completion's spellings.
std::vector<const OptionDef*> optionsOf(const CommandDef& command) {
  std::vector<const OptionDef*> all = command.options;
  all.push_back(&DIRECTORY);
  all.push_back(&HELP);
  return all;
}

// Checks name, then alias, for each option and returns the first match in list order. The
// emptiness test stops an empty word from matching an option that has no alias.
const OptionDef* findOption(std::span<const OptionDef* const> options, std::string_view word) {
  for (const OptionDef* o : options)
    if (word == o->name || (!o->alias.empty() && word == o->alias)) return o;
  return nullptr;
}

// For {&OUTPUT, &JSON} this gives "-o", "--output", "--json".
std::vector<std::string> spellings(std::span<const OptionDef* const> options) {
  std::vector<std::string> all;
  for (const OptionDef* o : options) {
    all.emplace_back(o->name);
    if (!o->alias.empty()) all.emplace_back(o->alias);
  }
  return all;
}

// Keeps the order of first appearance and drops repeats by linear search, so the table gives res,
// config, drivers, texts, completion, demo; the hidden "complete" is left out.
std::vector<std::string> groups() {
  std::vector<std::string> names;
  for (const CommandDef& c : commands())
    if (!c.hidden && std::find(names.begin(), names.end(), c.group) == names.end())
      names.emplace_back(c.group);
  return names;
}

// An empty group lists every visible command; otherwise only that group's commands are listed.
// Each command gets its synopsis after two spaces and its summary after six, both passed through
// wrapped.
std::string commandList(std::string_view group) {
  std::string s;
  for (const CommandDef& c : commands()) {
    if (c.hidden || (!group.empty() && c.group != group)) continue;
    s.append(wrapped("  ", c.synopsis(), 10)).append(wrapped("      ", c.summary, 6));
  }
  return s;
}

// Pads the spellings to OPTIONCOLUMN, or to two spaces past their end when they are longer, so the
// help text lines up whenever it fits. For example "  -o, --output FILE" has 19 characters and
// becomes 24 wide, while 23 characters would become 25.
std::string optionHelp(const OptionDef& option) {
  std::string spelling = "  ";
  spelling.append(option.name);
  if (!option.alias.empty()) spelling.append(", ").append(option.alias);
  if (!option.argument.empty()) spelling.append(" ").append(option.argument);
  spelling.resize(std::max<std::size_t>(spelling.size() + 2, OPTIONCOLUMN), ' ');
  return wrapped(spelling, option.help, OPTIONCOLUMN);
}

// The usage line comes first, then the summary, the rows from optionsOf and a made-up row for
// "--", which is in no option list. The settings list is added when the run pointer is configSet
// or configShow.
std::string commandHelp(const CommandDef& command) {
  std::string s = wrapped("usage: ", command.synopsis(), 8);
  s.append(wrapped("", command.summary, 0)).append("\nOptions:\n");
  for (const OptionDef* o : optionsOf(command)) s.append(optionHelp(*o));
  s.append(optionHelp(
      {"--", "", "", Completes::Nothing, "end of options: every word after it is an operand"}));
  if (command.run == configSet || command.run == configShow) s.append("\n").append(settingsHelp());
  return s;
}

}  // namespace tov::tool
