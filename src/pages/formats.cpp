#include "pages/formats.h"

#include "core/texts.h"
#include "pages/fieldpage.h"
#include "pages/fieldtables.h"

namespace tov {
namespace {

bool validIndex(int16_t index) { return index >= 0 && index < FORMATFIELDCOUNT; }

}  // namespace

void EDITFORMATS() { runFieldPage({FORMATFIELDS, PAGENAME + 1, nullptr}); }

void SHOWFORMATFIELD(int16_t index, int16_t attribute) {
  if (validIndex(index)) showField(FORMATFIELDS[std::size_t(index)], uint8_t(attribute));
}

void EDITFORMATFIELD(int16_t index) {
  if (validIndex(index)) editField(FORMATFIELDS[std::size_t(index)]);
}

}  // namespace tov
