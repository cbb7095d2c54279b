// The settings page engine: draws a table of fields, moves between them and carries out
// Enter, over the rules of fieldvalues.h.
#pragma once
#include <cstdint>
#include <span>

#include "pages/fielddef.h"

namespace tov {

struct FieldPage {
  std::span<const FieldDef> fields;
  int pageName;                         // text number of the title shown at column 52
  void (*onF1)(int current) = nullptr;  // null: F1 does nothing on the page
};

// Draws the field on its row: the label in `attribute` (7 plain, 112 current), the value
// text in attribute 7. Nothing goes past column 80.
void showField(const FieldDef& field, uint8_t attribute);
// Enter on the field: steps a chosen value, or opens the line editor at the value's
// column for a typed one (a refused value sounds the bell).
void editField(const FieldDef& field);
// Draws the page and runs it from its first field until F10.
void runFieldPage(const FieldPage& page);

}  // namespace tov
