#include "run/textres.h"

#include <cstring>
#include <string_view>

#include "core/texts.h"

namespace tov {
namespace {

constexpr const char* TEXTFILE = "TOVINSTL.RES";
constexpr char TEXTTYPE[4] = {'T', 'E', 'X', 'T'};

}  // namespace

int LOADR(RFENTRY* entry, int handle, uint16_t) {
  if (entry->number >= uint32_t(TEXTCOUNT)) return 1;
  if (std::memcmp(entry->type, TEXTTYPE, sizeof TEXTTYPE) != 0) return 1;
  int n = int(entry->number);
  int capacity = textCapacity(n);
  if (capacity == 0 || entry->size > capacity) return 1;

  // The text as it would stand in the slot: the new bytes over the start of the old
  // text, the old rest behind them when the data brings no zero byte. Only a text
  // whose conversions fit the arguments its slot is printed with goes in, since the
  // slots are printed as formats.
  char* slot = INSTEXTOBJECT[std::size_t(n)].text;
  int size = slotSize(n);
  if (size > LARGESTSLOT) return 1;
  char staged[LARGESTSLOT + 1] = {};
  std::memcpy(staged, slot, std::size_t(size));
  GETDATARF(staged, handle, entry->size);  // a short read keeps what it got, as the slot would
  std::string_view text(staged, strnlen(staged, std::size_t(size)));
  if (formatFits(text, textArgs(n))) std::memcpy(slot, staged, entry->size);
  return 1;
}

int LOADTEXTRES() {
  int handle = OPENRF(TEXTFILE);
  if (handle == 0) return 0;
  int walked = GETALLRF(handle, LOADR);
  CLOSERF(handle);
  return walked;
}

}  // namespace tov
