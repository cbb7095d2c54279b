// tovinstl in the browser: the page puts the installation's files into the program's own
// file system, changes into their folder and calls tov_run once for each run, on a fresh
// instance of the program; the run's keys and frames go through the page's emulator.
#include <emscripten.h>

#include <clocale>

#include "run/run.h"
#include "screen/backend.h"
#include "screen/web.h"

extern "C" EMSCRIPTEN_KEEPALIVE int tov_run() {
  // The page's emulator takes UTF-8: every glyph of code page 437 is drawn as itself.
  std::setlocale(LC_ALL, "C.UTF-8");
  tov::WebBackend web;
  tov::setBackend(&web);
  tov::resetRun();
  int status = tov::MAIN();
  web.leave();
  tov::setBackend(nullptr);
  return status;
}

int main() { return 0; }
