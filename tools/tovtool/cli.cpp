#include "cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "core/cp437.h"
#include "core/hint.h"
#include "core/texts.h"
#include "suggest.h"
#include "unicode.h"

namespace tov::tool {

std::optional<std::string> Invocation::value(std::string_view option) const {
  auto it = options.find(option);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

std::string Invocation::valueOr(std::string_view option, const std::string& fallback) const {
  return value(option).value_or(fallback);
}

namespace {

// The two files every installation holds (a catalog may be missing from a real one).
bool isInstallationFile(const std::string& file) {
  std::string name = file.substr(file.find_last_of('/') + 1);
  return name == "TOV.EXE" || name == "TOV.RES";
}

}  // namespace

int refuse(Io& io, const std::string& file, const std::string& message) {
  io.err << "tovtool: " << (file.empty() ? "" : shown(file) + ": ") << message << "\n";
  // Outside an installation, the first command tried says what to do next.
  if (message.rfind(NOSUCHFILE, 0) == 0 && isInstallationFile(file))
    io.err << "tovtool: " << WHERETORUN << "\n";
  return REFUSED;
}

void tellChanges(Io& io, const std::vector<Change>& changes) {
  const char* arrow = localeIsUtf8() ? " \u2192 " : " -> ";
  for (const Change& c : changes) io.out << c.name << ": " << c.before << arrow << c.after << "\n";
}

int usage(Io& io, const Invocation& call, const std::string& message) {
  io.err << "tovtool: " << message << "\n";
  if (call.command != nullptr) io.err << "usage: " << call.command->synopsis() << "\n";
  return USAGE;
}

bool parseType(const std::string& text, std::string& type) {
  std::string cp437;
  Unconvertible fault;
  if (!argumentToCp437(text, cp437, fault) || cp437.size() != 4) return false;
  type = cp437;
  return true;
}

bool parseNumber(const std::string& text, uint32_t& number) {
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v > 0xFFFFFFFFull) return false;
  number = uint32_t(v);
  return true;
}

namespace {

std::string mainHelp() {
  std::string s =
      "usage: tovtool [-C DIR] COMMAND [OPTIONS] [--] [OPERANDS]\n"
      "       tovtool help [COMMAND]\n"
      "Does from the command line what the TOV installer does on its screens, with the\n"
      "same bytes as a result.\n"
      "\n"
      "Commands:\n" +
      commandList() + "\nOptions:\n";
  for (const OptionDef* o : optionsBeforeCommand()) s.append(optionHelp(*o));
  return s +
         "\n"
         "Every command takes -C DIR and --help; 'tovtool help COMMAND' is the same help.\n"
         "'-' stands for standard input or output wherever a file is read or written, and\n"
         "'--' ends the options. Exit status: 0 done, 1 refused, 2 usage error.\n";
}

// A word that names an option: begins with '-' and is more than "-" (standard input).
bool looksLikeOption(const std::string& w) { return w.size() > 1 && w[0] == '-'; }

// Takes the option word argv[i], one of `options`, into `call` with its value: attached
// (--name=value, -oFILE) or the next word, which `i` then moves to. False with `error` set
// for a word that names none of them or an option whose value is missing.
bool takeOption(const std::vector<std::string>& argv, std::size_t& i,
                std::span<const OptionDef* const> options, Invocation& call, std::string& error) {
  const std::string& w = argv[i];
  bool longForm = w.rfind("--", 0) == 0;
  std::string name = w, value;
  bool attached = false;
  if (longForm) {
    if (std::size_t eq = w.find('='); eq != std::string::npos) {
      name = w.substr(0, eq), value = w.substr(eq + 1), attached = true;
    }
  } else if (w.size() > 2) {
    name = w.substr(0, 2), value = w.substr(2), attached = true;
  }
  const OptionDef* o = findOption(options, name);
  if (o != nullptr && o->argument.empty() && attached) {
    // --json=1 gives a switch a value; -json is no option at all (not -j with "son").
    if (longForm) {
      error = "option " + name + " takes no value";
      return false;
    }
    o = nullptr;
  }
  if (o == nullptr) {
    std::string typed = w.substr(0, w.find('='));
    error = "unknown option " + shown(typed) + didYouMean(typed, spellings(options));
    return false;
  }
  if (!o->argument.empty() && !attached) {
    if (i + 1 >= argv.size()) {
      error = "option " + std::string(o->name) + " needs " + std::string(o->argument);
      return false;
    }
    value = argv[++i];
  }
  call.options[std::string(o->name)] = value;
  return true;
}

// Takes the options and operands from argv[i...] into `call`. False with `error` set on a
// word the command does not know.
bool parseWords(const std::vector<std::string>& argv, std::size_t i, Invocation& call,
                std::string& error) {
  std::vector<const OptionDef*> options = optionsOf(*call.command);
  bool optionsEnded = false;
  for (; i < argv.size(); ++i) {
    const std::string& w = argv[i];
    if (optionsEnded || !looksLikeOption(w)) {
      call.operands.push_back(w);
      continue;
    }
    if (w == "--") {
      optionsEnded = true;
      continue;
    }
    if (!takeOption(argv, i, options, call, error)) return false;
  }
  return true;
}

// The command named by argv[i] (and argv[i+1] for a command of two words), or a usage
// error. `i` moves past the words taken.
const CommandDef* findCommand(const std::vector<std::string>& argv, std::size_t& i, Io& io,
                              int& status) {
  const std::string& group = argv[i++];
  std::vector<const CommandDef*> inGroup;
  for (const CommandDef& c : commands())
    if (c.group == group) inGroup.push_back(&c);
  if (inGroup.empty()) {
    io.err << "tovtool: unknown command " << shown(group) << didYouMean(group, groups())
           << "\nRun 'tovtool --help' for the list of commands.\n";
    status = USAGE;
    return nullptr;
  }
  if (inGroup.front()->verb.empty()) return inGroup.front();
  std::vector<std::string> verbs;
  verbs.reserve(inGroup.size());
  for (const CommandDef* c : inGroup) verbs.emplace_back(c->verb);
  if (i < argv.size() && (argv[i] == "--help" || argv[i] == "-h")) {
    io.out << "usage:\n" << commandList(group);
    status = DONE;
    return nullptr;
  }
  if (i >= argv.size() || looksLikeOption(argv[i])) {
    io.err << "tovtool: " << group << " needs a command\nusage:\n" << commandList(group);
    status = USAGE;
    return nullptr;
  }
  const std::string& verb = argv[i++];
  for (const CommandDef* c : inGroup)
    if (c->verb == verb) return c;
  io.err << "tovtool: unknown " << group << " command " << shown(verb) << didYouMean(verb, verbs)
         << "\nusage:\n"
         << commandList(group);
  status = USAGE;
  return nullptr;
}

}  // namespace

int run(const std::vector<std::string>& argv, Io& io) {
  // The built-in texts: value words and messages come from the same slots the screens use.
  resetTexts();
  Invocation call;
  std::size_t i = 0;
  // Options before the command: -C DIR, --help, --version.
  for (; i < argv.size() && looksLikeOption(argv[i]); ++i) {
    std::string error;
    if (!takeOption(argv, i, optionsBeforeCommand(), call, error)) return usage(io, call, error);
    if (call.has(HELP.name)) {
      io.out << mainHelp();
      return DONE;
    }
    if (call.has("--version")) {
      io.out << "tovtool 7.0\n";
      return DONE;
    }
  }
  if (i == argv.size()) {
    io.err << mainHelp();
    return USAGE;
  }
  if (argv[i] == "help") {
    // "help config set" is "config set --help": the same words, from the same place.
    if (i + 1 == argv.size()) {
      io.out << mainHelp();
      return DONE;
    }
    std::vector<std::string> asked(argv.begin() + long(i) + 1, argv.end());
    asked.emplace_back(HELP.alias);
    return run(asked, io);
  }
  int status = DONE;
  call.command = findCommand(argv, i, io, status);
  if (call.command == nullptr) return status;

  // --help wins over everything else on the line, as long as it stands before "--".
  auto end = std::find(argv.begin() + long(i), argv.end(), "--");
  if (std::any_of(argv.begin() + long(i), end,
                  [](const std::string& w) { return w == "--help" || w == "-h"; })) {
    io.out << commandHelp(*call.command);
    return DONE;
  }
  std::string error;
  if (!parseWords(argv, i, call, error)) return usage(io, call, error);

  const CommandDef& c = *call.command;
  if (call.operands.size() < c.required)
    return usage(io, call, "missing " + std::string(c.operands[call.operands.size()].name));
  if (!c.repeats && call.operands.size() > c.operands.size())
    return usage(io, call, "unexpected operand " + shown(call.operands[c.operands.size()]));

  if (auto dir = call.value("-C"); dir && chdir(dir->c_str()) != 0)
    return refuse(io, *dir, std::string("cannot work there: ") + std::strerror(errno));
  return c.run(call, io);
}

}  // namespace tov::tool
