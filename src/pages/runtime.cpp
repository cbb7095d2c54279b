#include "pages/runtime.h"

#include <algorithm>

#include "core/config.h"
#include "core/dospath.h"
#include "core/texts.h"
#include "pages/colours.h"
#include "pages/fieldpage.h"
#include "pages/fieldtables.h"

namespace tov {
namespace {

constexpr int COLOURSFIELD = 0;

void openColoursOnTheirField(int current) {
  if (current == COLOURSFIELD) EDITCOLOURS();
}

bool validIndex(int16_t index) { return index >= 0 && index < RUNTIMEFIELDCOUNT; }

}  // namespace

void fillEmptyAppPath() {
  if (THECONFIG[cfg::APPPATH] != 0) return;
  auto directory = dosCurrentDirectory();
  if (!directory) return;
  if (directory->back() != '\\') *directory += '\\';
  if (directory->size() + 1 > cfg::APPPATHSIZE) return;
  std::copy(directory->begin(), directory->end(), THECONFIG.begin() + cfg::APPPATH);
  THECONFIG[cfg::APPPATH + directory->size()] = 0;
}

void EDITRUNTIME() {
  fillEmptyAppPath();
  runFieldPage({FIELDS, PAGENAME + 0, openColoursOnTheirField});
}

void SHOWFIELD(int16_t index, int16_t attribute) {
  if (validIndex(index)) showField(FIELDS[std::size_t(index)], uint8_t(attribute));
}

void EDITFIELD(int16_t index) {
  if (validIndex(index)) editField(FIELDS[std::size_t(index)]);
}

}  // namespace tov
