/*
 * Decides whether a resource is a driver and a sound one. Its type picks a kind, then its data
 * must begin with that kind's signature, be long enough to hold the name field, and have a zero
 * byte inside that field. The checks run in that order, and the first that fails sets fault and
 * returns with valid still false.
 */
#include "driver_info.h"

#include <algorithm>
#include <cstring>

#include "drivers/names.h"

namespace tov::tool {

const DriverKind* driverKindOfType(const std::string& type) {
  for (const DriverKind* k : DRIVERKINDS)
    if (type == k->type) return k;
  return nullptr;
}

DriverInfo describeDriver(const std::string& type, const std::vector<uint8_t>& data) {
  DriverInfo info;
  const DriverKind* k = driverKindOfType(type);
  if (k == nullptr) return info;
  info.kind = std::string(k->label);
  info.signed_ = data.size() >= SIGNATURESIZE &&
                 std::memcmp(data.data(), k->signature.data(), SIGNATURESIZE) == 0;
  if (!info.signed_) {
    info.fault = "no driver signature";
    return info;
  }
  if (data.size() < k->identifyBytes()) {
    info.fault = "too short to hold its name (" + std::to_string(data.size()) + " of " +
                 std::to_string(k->identifyBytes()) + " bytes)";
    return info;
  }
  auto field = std::span<const uint8_t>(data).subspan(k->nameOffset, k->nameField);
  // The name is kept even when the zero-byte check that follows faults.
  info.name = nameInField(field);
  if (std::find(field.begin(), field.end(), 0) == field.end()) {
    info.fault =
        "its name has no zero byte within its " + std::to_string(k->nameField) + "-byte field";
    return info;
  }
  info.valid = true;
  return info;
}

}  // namespace tov::tool
