// The seam between the installer and where it runs: a real terminal, or a script of keys
// in tests. Nothing above this interface knows which one it talks to.
#pragma once
#include <cstdint>
#include <string_view>

#include "screen/keys.h"

namespace tov {

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the cell memory and the cursor, then waits for one key.
  virtual KEYCODE readKey() = 0;
  // Sounds the bell (the BEL character on standard output).
  virtual void bell() = 0;
  // A start or end message in code page 437 for standard output. Full screen, if it was
  // entered, is left first so that the message stays readable in the shell.
  virtual void writeOut(std::string_view cp437) = 0;
  virtual bool hasColour() const { return true; }
  // A steady clock in milliseconds, read when a key arrives (a test's own clock headless).
  virtual int64_t clockMillis() const;
};

Backend& backend();
// The backend stays owned by the caller; pass null to go back to the default, which
// has no keys at all.
void setBackend(Backend* b);

}  // namespace tov
