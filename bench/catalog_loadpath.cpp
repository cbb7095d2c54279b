// The installer's own loading of the display-driver catalog in the current directory, as
// the run does it at start-up, in a process of its own: catalog_process holds its whole
// run against catalog_readonce's.
#include <cstdio>

#include "drivers/catalog.h"
#include "drivers/drivers.h"
#include "resfile/openfiles.h"
#include "run/run.h"

int main() {
  tov::resetRun();
  tov::openCatalog(tov::DISPLAYDRIVERS, tov::runTarget(tov::DISPLAYDRIVERS));
  std::printf("%zu\n", tov::DRIVERLIST().size());
  return tov::DRIVERSFH > 0 ? 0 : 1;
}
