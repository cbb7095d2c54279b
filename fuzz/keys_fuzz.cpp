// Fuzzes the key decoder with what a terminal might send: the bytes arrive in pieces of
// the sizes the input chooses, with escape-delay timeouts in between. Every key that comes
// out is a character or one of the named keys, and the decoder never holds on to more than
// a sequence's worth of bytes, and nothing once every wait has passed. Every mouse key
// comes with its own event, on a cell of the terminal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "screen/keydecode.h"
#include "screen/keys.h"

namespace {

bool knownKey(tov::KEYCODE k) {
  if (k < 0x100) return true;
  using namespace tov::key;
  for (tov::KEYCODE named : {F1, F2,   F3,   F4,    F5,   F6,  F7,     F8,     F9,     F10,
                             Up, Down, Left, Right, Home, End, Insert, Delete, PageUp, PageDown})
    if (k == named) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  tov::KeyDecoder decoder;
  decoder.setUtf8((data[0] & 1) != 0);
  std::vector<tov::KEYCODE> keys;
  // Byte 0 also sets the piece size; a piece ending in 0xFF stands for a timeout after it.
  std::size_t piece = 1 + (data[0] >> 1) % 16;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    std::string_view now = rest.substr(0, piece);
    rest.remove_prefix(now.size());
    decoder.feed(now, keys);
    if (decoder.heldBytes() > tov::KeyDecoder::MAXSEQUENCE) {
      std::fputs("broken: an unfinished sequence held past its limit\n", stderr);
      std::abort();
    }
    if (uint8_t(now.back()) == 0xFF) decoder.expire(keys);
  }
  // Every wait passes: the escape delay, then at most the grace after a lone Esc.
  for (int waits = 0; waits < 2 && decoder.pending(); ++waits) decoder.expire(keys);
  if (decoder.pending()) {
    std::fputs("broken: bytes still pending after every wait passed\n", stderr);
    std::abort();
  }
  for (tov::KEYCODE k : keys) {
    if (k == tov::key::Mouse) {
      tov::MouseEvent event;
      if (!decoder.takeMouse(event) || event.column < 1 || event.row < 1 || event.button < 0 ||
          event.button > 2) {
        std::fputs("broken: a mouse key without an event on a cell\n", stderr);
        std::abort();
      }
      continue;
    }
    if (!knownKey(k)) {
      std::fprintf(stderr, "broken: unknown key code 0x%x\n", unsigned(k));
      std::abort();
    }
  }
  tov::MouseEvent extra;
  if (decoder.takeMouse(extra)) {
    std::fputs("broken: a mouse event without its key\n", stderr);
    std::abort();
  }
  return 0;
}
