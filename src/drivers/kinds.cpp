/*
 * Exact, case-sensitive search of DRIVERKINDS by label.
 */
#include "drivers/kinds.h"

namespace tov {

const DriverKind* driverKind(std::string_view label) {
  for (const DriverKind* kind : DRIVERKINDS)
    if (kind->label == label) return kind;
  return nullptr;
}

}  // namespace tov
