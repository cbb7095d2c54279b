#include "screen/backend.h"

#include <cstdio>
#include <cstdlib>

namespace tov {
namespace {

// Used only when nobody installed a backend: it cannot read keys, so reaching for one is
// a programming error that must not hang.
class NoBackend final : public Backend {
 public:
  KEYCODE readKey() override {
    std::fputs("tovinstl: no keyboard attached\n", stderr);
    std::abort();
  }
  void bell() override {}
  void writeOut(std::string_view text) override {
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
  }
};

NoBackend fallback;
Backend* current = &fallback;

}  // namespace

Backend& backend() { return *current; }
void setBackend(Backend* b) { current = b != nullptr ? b : &fallback; }

}  // namespace tov
