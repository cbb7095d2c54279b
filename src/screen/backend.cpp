#include "screen/backend.h"

#include <chrono>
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

int64_t Backend::clockMillis() const {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

Backend& backend() { return *current; }
void setBackend(Backend* b) { current = b != nullptr ? b : &fallback; }

}  // namespace tov
