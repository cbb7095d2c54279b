// tovinstl: the TOV installer and configurator, run in the directory that holds TOV.EXE.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "run/run.h"
#include "screen/backend.h"
#include "screen/terminal.h"

namespace {

constexpr const char* HELP =
    "Usage: tovinstl [--help | --version]\n"
    "Run in the directory that holds TOV.EXE: edits its configuration block and installs\n"
    "display, printer and scanner drivers into TOV.RES from TOVDRV.RES, TOVPDR.RES and\n"
    "TOVSCN.RES. Keys: F1-F5 open the pages, F10 saves, F9 abandons.\n"
    "Esc then a digit (or Alt+digit) stands for F1-F10 (0 for F10) where the terminal keeps\n"
    "the F-keys; in the line editor Esc clears the field and digits stay digits.\n"
    "Ctrl+C leaves at once without saving. Needs 80x24 or more; see tovinstl(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // The installer takes no arguments; only these two are answered, anything else is a
  // usage error before any file or the terminal is touched.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(HELP, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tovinstl 7.0");
      return 0;
    }
    std::fprintf(stderr, "tovinstl: unknown argument '%s'; it takes none\n", argv[i]);
    std::fputs(HELP, stderr);
    return 2;
  }
  // The locale's characters only: numbers keep their point and messages their words
  // whatever LC_NUMERIC or LC_MESSAGES say.
  std::setlocale(LC_CTYPE, "");
  if (!tov::terminalAvailable()) {
    std::fputs("tovinstl: needs a terminal on standard input and output\n", stderr);
    return 1;
  }
  tov::TerminalBackend terminal;
  tov::setBackend(&terminal);
  tov::resetRun();
  int status = tov::MAIN();
  terminal.leave();
  tov::setBackend(nullptr);
  return status;
}
