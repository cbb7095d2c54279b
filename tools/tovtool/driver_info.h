// What a resource says about itself as a driver, for listings and checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/kinds.h"

namespace tov::tool {

struct DriverInfo {
  std::string kind;      // "display", "printer", "scanner"; empty for other types
  bool signed_ = false;  // its data begins with the kind's signature
  bool valid = false;    // signed, long enough, and its name ends inside its field
  std::string name;
  std::string fault;  // why a signed resource is not a valid driver
};

// The kind whose resource type is `type`, or null.
const DriverKind* driverKindOfType(const std::string& type);
DriverInfo describeDriver(const std::string& type, const std::vector<uint8_t>& data);

}  // namespace tov::tool
