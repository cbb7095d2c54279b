// Where the driver engine works: the resource file it installs into, the catalog it lists
// and installs from, and the configuration block an installation updates. The run hands
// the engine its own open files (drivers.h); tovtool hands it the files of one command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/config.h"
#include "core/heap.h"

namespace tov {

constexpr int CATALOGNAMESIZE = 42;          // 41 characters and a zero byte
constexpr uint32_t NONENUMBER = 0xFFFFFFFF;  // a number ADDRF never stores

struct CATALOGENTRY {
  uint32_t number;  // the driver's resource number in its catalog
  char name[CATALOGNAMESIZE];
};

// The drivers a catalog offers, "None" first; empty until the catalog is loaded.
struct CatalogList {
  HeapArray<CATALOGENTRY> entries;
  std::size_t capacity = 0;
  std::size_t count = 0;

  std::span<const CATALOGENTRY> view() const { return {entries.get(), count}; }
};

// The engine reads and changes what these name and nothing else. Handles follow the
// resource files' rule: -1 never opened, 0 a failed open, above 0 open.
struct DriverTarget {
  int& resource;                    // the application's resource file (TOV.RES)
  const std::string& resourcePath;  // the name it was opened by: a change replaces that file
  int& catalog;                     // the kind's catalog; set back to -1 when it is given up
  const char* catalogPath;          // the name the catalog is opened by
  CatalogList& list;                // the catalog's drivers
  CONFIGBLOCK& block;               // takes the display type of an installed display driver
};

}  // namespace tov
