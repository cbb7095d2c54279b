// tovinstl: the TOV installer and configurator, run in the directory that holds TOV.EXE.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hint.h"
#include "run/run.h"
#include "screen/backend.h"
#include "screen/terminal.h"

namespace {

// What the command line asked for.
struct Request {
  bool help = false;
  bool version = false;
  const char* directory = nullptr;
  bool mouse = tov::mouseWanted();
};

// One row per option: its spellings, the word it takes (or null), its help, and what it
// sets. Parsing, the usage line and the help all read this table.
struct Option {
  const char* name;
  const char* alias;     // or null
  const char* argument;  // or null for a switch
  const char* help;
  void (*take)(Request&, const char* value);
};

const Option OPTIONS[] = {
    {"-C", "--directory", "DIR", "run in DIR, the directory that holds TOV.EXE",
     [](Request& r, const char* dir) { r.directory = dir; }},
    {"-h", "--help", nullptr, "show this help and exit",
     [](Request& r, const char*) { r.help = true; }},
    {"--version", nullptr, nullptr, "print the version and exit",
     [](Request& r, const char*) { r.version = true; }},
    {"--no-mouse", nullptr, nullptr, "leave the mouse to the terminal (or TOVINSTL_MOUSE=0)",
     [](Request& r, const char*) { r.mouse = false; }},
};

constexpr const char* ABOUT =
    "Run in the directory that holds TOV.EXE: edits its configuration block and\n"
    "installs display, printer and scanner drivers into TOV.RES from TOVDRV.RES,\n"
    "TOVPDR.RES and TOVSCN.RES. Keys: F1-F5 open the pages, F10 saves, F9 abandons.\n"
    "Esc then a digit (or Alt+digit) stands for F1-F10 (0 for F10) where the terminal\n"
    "keeps the F-keys; in the line editor Esc clears the field, digits stay digits.\n"
    "Ctrl+C leaves at once without saving. Needs 80x24 or more; see tovinstl(1).\n";

std::string usageLine() {
  std::string s = "Usage: tovinstl";
  for (const Option& o : OPTIONS) {
    s.append(" [").append(o.name);
    if (o.argument != nullptr) s.append(" ").append(o.argument);
    s.append("]");
  }
  return s + "\n";
}

std::string help() {
  std::string s = usageLine() + ABOUT + "\nOptions:\n";
  for (const Option& o : OPTIONS) {
    std::string row = std::string("  ") + o.name;
    if (o.alias != nullptr) row.append(", ").append(o.alias);
    if (o.argument != nullptr) row.append(" ").append(o.argument);
    row.resize(24, ' ');
    s.append(row).append(o.help).append("\n");
  }
  return s;
}

const Option* findOption(const char* word, const char*& attached) {
  attached = nullptr;
  for (const Option& o : OPTIONS) {
    for (const char* spelling : {o.name, o.alias}) {
      if (spelling == nullptr) continue;
      std::size_t n = std::strlen(spelling);
      if (std::strcmp(word, spelling) == 0) return &o;
      // --directory=DIR and -CDIR, as tovtool takes them.
      if (o.argument != nullptr && std::strncmp(word, spelling, n) == 0 &&
          (word[n] == '=' || (spelling[1] != '-' && word[n] != '\0'))) {
        attached = word + n + (word[n] == '=' && spelling[1] == '-' ? 1 : 0);
        return &o;
      }
    }
  }
  return nullptr;
}

// A word from the command line, fit to be quoted on the terminal: control bytes as \xHH.
std::string printable(const char* word) {
  std::string s;
  for (const char* c = word; *c != '\0'; ++c) {
    auto b = static_cast<unsigned char>(*c);
    if (b >= 0x20 && b != 0x7F) {
      s += *c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(b));
    s += escaped;
  }
  return s;
}

// Fills `request` from argv; false with one line on stderr for a word it does not take.
bool parse(int argc, char** argv, Request& request) {
  for (int i = 1; i < argc; ++i) {
    const char* attached = nullptr;
    const Option* o = findOption(argv[i], attached);
    if (o == nullptr) {
      std::fprintf(stderr, "tovinstl: unknown argument '%s'\n", printable(argv[i]).c_str());
      return false;
    }
    const char* value = attached;
    if (o->argument != nullptr && value == nullptr) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "tovinstl: option %s needs %s\n", o->name, o->argument);
        return false;
      }
      value = argv[++i];
    }
    o->take(request, value);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Everything on the command line is settled before any file or the terminal is touched.
  Request request;
  if (!parse(argc, argv, request)) {
    std::fputs(usageLine().c_str(), stderr);
    return 2;
  }
  if (request.help) {
    std::fputs(help().c_str(), stdout);
    return 0;
  }
  if (request.version) {
    std::puts("tovinstl 7.0");
    return 0;
  }
  if (request.directory != nullptr && chdir(request.directory) != 0) {
    std::fprintf(stderr, "tovinstl: %s: cannot work there: %s\n",
                 printable(request.directory).c_str(), std::strerror(errno));
    return 1;
  }
  // The locale's characters only: numbers keep their point and messages their words
  // whatever LC_NUMERIC or LC_MESSAGES say.
  std::setlocale(LC_CTYPE, "");
  if (!tov::terminalAvailable()) {
    std::fputs("tovinstl: needs a terminal on standard input and output\n", stderr);
    return 1;
  }
  tov::TerminalBackend terminal(request.mouse);
  tov::setBackend(&terminal);
  tov::resetRun();
  int status = tov::MAIN();
  terminal.leave();
  tov::setBackend(nullptr);
  // The screen's own line says which file; this says why, and what to do about it.
  if (!tov::executableFault().empty())
    std::fprintf(stderr, "tovinstl: TOV.EXE: %s\ntovinstl: %s\n", tov::executableFault().c_str(),
                 tov::WHERETORUN);
  return status;
}
