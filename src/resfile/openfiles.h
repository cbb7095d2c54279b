// The resource files a run holds open. The run opens and closes them; the pages and driver
// pages below it only read these handles to learn what is there.
#pragma once
#include <string>

namespace tov {

constexpr const char* RESOURCEFILE = "TOV.RES";

// Resource-file handles: -1 never opened, 0 a failed open, above 0 open.
extern int RESOURCEFH;  // TOV.RES
extern int DRIVERSFH;   // TOVDRV.RES, display drivers
extern int PRINTERSFH;  // TOVPDR.RES, printer drivers
extern int SCANNERSFH;  // TOVSCN.RES, scanner drivers

// The name RESOURCEFH was opened by, where an installation puts the changed file:
// RESOURCEFILE in a run; a tool may open the application's resource file by another name.
extern std::string RESOURCEPATH;

}  // namespace tov
