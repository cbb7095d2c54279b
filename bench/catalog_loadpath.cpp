// The installer's own loading of the display-driver catalog in the current directory, as
// the run does it at start-up, in a process of its own: catalog_process holds its whole
// run against catalog_readonce's.
#include <cstdio>

#include "drivers/catalog.h"
#include "drivers/drivers.h"
#include "run/run.h"

int main() {
  tov::resetRun();
  tov::DriverTarget target = tov::runTarget(tov::DISPLAYDRIVERS);
  tov::openCatalog(tov::DISPLAYDRIVERS, target);
  std::printf("%zu\n", target.list.view().size());
  return target.catalog > 0 ? 0 : 1;
}
