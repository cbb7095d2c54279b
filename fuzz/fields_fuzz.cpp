// Fuzzes the configuration block and the settings fields: the first 273 bytes are a block,
// the rest a list of changes, each a field and what happens to it (Enter on a chosen value,
// or a typed text). Whatever the block holds, showing a field stays within its field, a
// change touches only the bits the field owns, and the block check always answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/config.h"
#include "pages/fieldtables.h"
#include "pages/fieldvalues.h"

namespace tov {
namespace {

void require(bool condition, const char* what, const FieldDef& field) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s (field %s)\n", what, field.name);
    std::abort();
  }
}

const FieldDef& pickField(uint8_t choice) {
  std::size_t all = FIELDS.size() + FORMATFIELDS.size();
  std::size_t i = choice % all;
  return i < FIELDS.size() ? FIELDS[i] : FORMATFIELDS[i - FIELDS.size()];
}

// What a change did to the block outside the field must be nothing.
void checkOnlyOwnedBitsChanged(const FieldDef& field, const CONFIGBLOCK& before,
                               const CONFIGBLOCK& after) {
  CONFIGBLOCK owned = ownedBits(field);
  for (std::size_t i = 0; i < BLOCKSIZE; ++i)
    require(((before[i] ^ after[i]) & ~owned[i]) == 0, "a change outside the field", field);
}

void show(const FieldDef& field, const CONFIGBLOCK& block) {
  std::string value = fieldValueText(field, block);
  require(value.size() <= 120, "a value text longer than a screen row", field);
  std::string_view stored = fieldStoredText(field, block);
  if (field.kind == FieldKind::Path || field.kind == FieldKind::DriveMap)
    require(stored.size() <= field.bytes, "a stored text past its field", field);
  (void)fieldEntryText(field, block);
}

}  // namespace
}  // namespace tov

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tov;
  if (size < BLOCKSIZE) return 0;
  CONFIGBLOCK block{};
  std::memcpy(block.data(), data, BLOCKSIZE);
  (void)checkBlock(block);
  for (const FieldDef& f : FIELDS) show(f, block);
  for (const FieldDef& f : FORMATFIELDS) show(f, block);

  // Changes: a field byte, then a length byte; length 0 is Enter, otherwise that many bytes
  // are typed into the field.
  std::size_t at = BLOCKSIZE;
  while (at + 2 <= size) {
    const FieldDef& field = pickField(data[at]);
    std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    at += 2;
    CONFIGBLOCK before = block;
    if (length == 0) {
      stepField(field, block);
    } else {
      std::string typed(reinterpret_cast<const char*>(data + at), length);
      at += length;
      EntryResult result = enterFieldText(field, typed, block);
      if (result != EntryResult::Stored) require(block == before, "a refused entry changed", field);
    }
    checkOnlyOwnedBitsChanged(field, before, block);
    show(field, block);
  }
  return 0;
}
