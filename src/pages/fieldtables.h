// The fields of the two settings pages: run time (FIELDS) and format/process
// (FORMATFIELDS). The index of a field is its identity on its page.
#pragma once
#include <array>

#include "pages/fielddef.h"

namespace tov {

constexpr int RUNTIMEFIELDCOUNT = 21;
constexpr int FORMATFIELDCOUNT = 23;

extern const std::array<FieldDef, RUNTIMEFIELDCOUNT> FIELDS;
extern const std::array<FieldDef, FORMATFIELDCOUNT> FORMATFIELDS;

}  // namespace tov
