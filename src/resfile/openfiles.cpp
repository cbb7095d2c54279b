/*
 * Storage for the run's resource-file handles, all unopened at start, and the resource path.
 */
#include "resfile/openfiles.h"

namespace tov {

int RESOURCEFH = -1;
int DRIVERSFH = -1;
int PRINTERSFH = -1;
int SCANNERSFH = -1;
std::string RESOURCEPATH = RESOURCEFILE;

}  // namespace tov
