// Shell completion. The scripts for bash, zsh and fish are thin: each asks
// `tovtool complete SHELL -- WORDS...` for the candidates of the word being typed, and the
// answer comes from the same command table, settings and catalogs the commands use.
//
// The answer is one line saying what to do (words, nospace, files or dirs), then one
// candidate per line.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "core/cp437.h"
#include "drivers/catalog.h"
#include "drivers/kinds.h"
#include "resfile/resfile.h"
#include "settings.h"
#include "streams.h"
#include "unicode.h"

namespace tov::tool {
namespace {

constexpr const char* BASH = R"(# bash completion for tovtool; made by `tovtool completion bash`.
_tovtool() {
    local cur=${COMP_WORDS[COMP_CWORD]} IFS=$'\n'
    local -a reply
    reply=($("${COMP_WORDS[0]}" complete bash -- "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)) ||
        return
    case ${reply[0]} in
    files) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
    dirs) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
    nospace) compopt -o nospace 2>/dev/null; COMPREPLY=("${reply[@]:1}") ;;
    *) COMPREPLY=("${reply[@]:1}") ;;
    esac
}
complete -F _tovtool tovtool
)";

constexpr const char* ZSH = R"(#compdef tovtool
# zsh completion for tovtool; made by `tovtool completion zsh`.
local -a reply
reply=("${(@f)$(${words[1]} complete zsh -- "${(@Q)words[2,CURRENT]}" 2>/dev/null)}")
case $reply[1] in
  files) _files ;;
  dirs) _files -/ ;;
  nospace) compadd -S '' -- "${(@)reply[2,-1]}" ;;
  *) compadd -- "${(@)reply[2,-1]}" ;;
esac
)";

constexpr const char* FISH = R"(# fish completion for tovtool; made by `tovtool completion fish`.
function __tovtool_complete
    set -l tokens (commandline -opc)
    set -l reply (command $tokens[1] complete fish -- $tokens[2..-1] (commandline -ct) 2>/dev/null)
    switch "$reply[1]"
        case files
            __fish_complete_path (commandline -ct)
        case dirs
            __fish_complete_directories (commandline -ct)
        case '*'
            printf '%s\n' $reply[2..-1]
    end
end
complete -c tovtool -f -a '(__tovtool_complete)'
)";

const std::vector<std::string> SHELLS = {"bash", "zsh", "fish"};

// What the word being typed can be.
struct Answer {
  std::string action = "words";
  std::vector<std::string> words;
};

// A word as the shell will pass it: quotes and backslashes taken out.
std::string unquoted(const std::string& raw) {
  std::string s;
  char quote = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
    } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
      s += raw[++i];
    } else {
      s += c;
    }
  }
  return s;
}

// The characters at which bash splits "name=value" and "C:\X" into words of their own.
bool isBreak(const std::string& word) { return word == "=" || word == ":"; }

// Bash splits "name=value" and "C:\X" at '=' and ':'; put such words back together.
std::vector<std::string> rejoined(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  bool glue = false;
  for (const std::string& w : words) {
    bool breakChar = isBreak(w);
    if ((breakChar || glue) && !out.empty())
      out.back() += w;
    else
      out.push_back(w);
    glue = breakChar;
  }
  return out;
}

// The names in the catalog of `kind`, as the terminal shows them.
std::vector<std::string> driverNames(const DriverKind& kind, const std::string& catalog,
                                     const std::string& dir) {
  std::filesystem::path path = catalog;
  if (!dir.empty() && path.is_relative()) path = std::filesystem::path(dir) / path;
  std::string name = path.string();
  // Only the catalog is read: no resource file is opened, and no block is touched.
  int noResource = -1;
  int handle = -1;
  CatalogList list;
  CONFIGBLOCK unused{};
  const DriverTarget target{.resource = noResource,
                            .resourcePath = name,
                            .catalog = handle,
                            .catalogPath = name.c_str(),
                            .list = list,
                            .block = unused};
  openCatalog(kind, target);
  std::vector<std::string> names;
  for (const CATALOGENTRY& e : list.view()) names.push_back(cp437Line(e.name));
  if (handle > 0) CLOSERF(handle);
  return names;
}

Answer assignments(const std::string& current) {
  Answer a;
  std::size_t eq = current.find('=');
  if (eq == std::string::npos) {
    a.action = "nospace";
    for (const std::string& name : settingNames()) a.words.push_back(name + "=");
    return a;
  }
  if (const Setting* s = findSetting(current.substr(0, eq)))
    for (const std::string& v : valueWords(*s->field))
      a.words.push_back(current.substr(0, eq + 1) + v);
  return a;
}

// The candidates for `current`, given the words before it.
Answer candidates(const std::vector<std::string>& before, const std::string& current) {
  Answer a;
  const CommandDef* command = nullptr;
  std::string group, dir, catalog;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  const OptionDef* pending = nullptr;  // an option whose argument is being typed
  for (const std::string& w : before) {
    std::vector<const OptionDef*> options =
        command != nullptr ? optionsOf(*command) : optionsBeforeCommand();
    if (pending != nullptr) {
      if (pending == &DIRECTORY) dir = w;
      if (pending->name == "--catalog") catalog = w;
      pending = nullptr;
    } else if (!optionsEnded && w == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && w.size() > 1 && w[0] == '-') {
      const OptionDef* o = findOption(options, w);
      if (o != nullptr && !o->argument.empty()) pending = o;
    } else if (group.empty()) {
      group = w;
      for (const CommandDef& c : commands())
        if (c.group == group && c.verb.empty()) command = &c;
    } else if (command == nullptr) {
      for (const CommandDef& c : commands())
        if (c.group == group && c.verb == w) command = &c;
      if (command == nullptr) return a;
    } else {
      operands.push_back(w);
    }
  }
  if (pending != nullptr) {
    a.action = pending->completes == Completes::Directory ? "dirs" : "files";
    return a;
  }
  if (!optionsEnded && !current.empty() && current[0] == '-') {
    a.words = spellings(command != nullptr ? optionsOf(*command) : optionsBeforeCommand());
    return a;
  }
  if (group.empty()) {
    a.words = groups();
    return a;
  }
  if (command == nullptr) {
    for (const CommandDef& c : commands())
      if (c.group == group && !c.hidden) a.words.emplace_back(c.verb);
    return a;
  }
  if (command->operands.empty() ||
      (!command->repeats && operands.size() >= command->operands.size()))
    return a;
  const OperandDef& operand =
      command->operands[std::min(operands.size(), command->operands.size() - 1)];
  switch (operand.completes) {
    case Completes::File: a.action = "files"; break;
    case Completes::Directory: a.action = "dirs"; break;
    case Completes::Type:
      // The installer's texts, then the driver kinds' types.
      a.words.emplace_back("TEXT");
      for (const DriverKind* k : DRIVERKINDS) a.words.emplace_back(k->type);
      break;
    case Completes::Setting: a.words = settingNames(); break;
    case Completes::Assignment: return assignments(current);
    case Completes::Kind:
      for (const DriverKind* k : DRIVERKINDS) a.words.emplace_back(k->label);
      break;
    case Completes::Driver:
      if (const DriverKind* k = operands.empty() ? nullptr : driverKind(operands[0]))
        a.words = driverNames(*k, catalog.empty() ? k->catalogFile : catalog, dir);
      break;
    case Completes::Shell: a.words = SHELLS; break;
    case Completes::Nothing: break;
  }
  return a;
}

bool startsWith(const std::string& s, const std::string& prefix, bool anyCase) {
  if (s.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), s.begin(), [anyCase](char x, char y) {
    return anyCase ? std::tolower(static_cast<unsigned char>(x)) ==
                         std::tolower(static_cast<unsigned char>(y))
                   : x == y;
  });
}

// A candidate as bash inserts it in place of its own current word `raw`: only the part
// after the '=' or ':' where bash split, and quoted as that word began.
std::string forBash(const std::string& candidate, std::size_t cut, const std::string& raw) {
  std::string rest = candidate.substr(std::min(cut, candidate.size()));
  if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) return raw[0] + rest + raw[0];
  std::string escaped;
  for (char c : rest) {
    if (std::strchr(" \t\\'\"$`&;|<>()*?[]!#~{}", c) != nullptr) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

int completionScript(const Invocation& call, Io& io) {
  const std::string& shell = call.operands[0];
  const char* script = shell == "bash"   ? BASH
                       : shell == "zsh"  ? ZSH
                       : shell == "fish" ? FISH
                                         : nullptr;
  if (script == nullptr) return usage(io, call, "SHELL is bash, zsh or fish");
  return writeOutput(io, call.valueOr("-o", STDIO), script, false) ? DONE : REFUSED;
}

int completeWords(const Invocation& call, Io& io) {
  const std::string& shell = call.operands[0];
  std::vector<std::string> raw(call.operands.begin() + 1, call.operands.end());
  if (raw.empty()) raw.emplace_back();
  bool bash = shell == "bash";
  std::vector<std::string> words = bash ? rejoined(raw) : raw;
  std::vector<std::string> before;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) before.push_back(unquoted(words[i]));
  std::string current = unquoted(words.back());
  Answer a = candidates(before, current);
  // How much of the candidate bash has already split off in front of its current word.
  // Right after a '=' or ':' bash's current word is that character itself, but what it
  // completes is the empty text after it: the candidate goes in from there.
  std::size_t cut = 0;
  if (bash && isBreak(raw.back()))
    cut = current.size();
  else if (bash && words.back().size() >= raw.back().size())
    cut = unquoted(words.back().substr(0, words.back().size() - raw.back().size())).size();
  bool anyCase = std::none_of(a.words.begin(), a.words.end(),
                              [&](const std::string& w) { return startsWith(w, current, false); });
  io.out << a.action << "\n";
  for (const std::string& w : a.words) {
    if (!startsWith(w, current, anyCase)) continue;
    io.out << (bash ? forBash(w, cut, raw.back()) : w) << "\n";
  }
  return DONE;
}

}  // namespace tov::tool
