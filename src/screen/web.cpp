#include "screen/web.h"

#include <emscripten.h>

#include <deque>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/texts.h"
#include "screen/cells.h"
#include "screen/console.h"
#include "screen/keydecode.h"
#include "screen/terminal_description.h"
#include "screen/terminal_frame.h"
#include "screen/terminal_view.h"
#include "screen/web_parameters.h"

// The page's side of the seam (web/tovinstl.js): the emulator, the keyboard and the files.
// Bytes for the emulator, in one piece per frame.
EM_JS(void, tovWebWrite, (const char* bytes, int length),
      { Module.tovPage.write(HEAPU8.slice(bytes, bytes + length)); });
// A message for standard output ("TOV.EXE updated."), already as the emulator shows it.
EM_JS(void, tovWebMessage, (const char* text, int length),
      { Module.tovPage.message(UTF8ToString(text, length)); });
// Waits for the next bytes typed (at most `size`), or `waitMs` milliseconds when that is not
// negative. Before it waits, the page writes back every file the run has finished
// changing. Answers the count of bytes, 0 when the wait passed, -1 when the page ends
// the run (a file could not be written back, the page is left).
EM_ASYNC_JS(int, tovWebRead, (char* buffer, int size, int waitMs),
            { return await Module.tovPage.read(buffer, size, waitMs); });

namespace tov {

// ncurses is not in the browser: the built-in description's strings are filled in here.
std::string fillCapability(const std::string& capability, int a, int b) {
  return evaluateParameters(capability, a, b);
}
std::string fillCapability(const std::string& capability, const char* text) {
  return evaluateParameters(capability, text);
}

namespace {

constexpr int ESCAPEDELAYMS = 25;
constexpr int GRACEMS = 200;
constexpr KEYCODE CTRLC = 0x03;
constexpr KEYCODE CTRLZ = 0x1A;
// The emulator is made 80 x 25 by the page, always.
constexpr int ROWS = SCREENROWS, COLUMNS = SCREENCOLUMNS;
// The exit status of a run ended by Ctrl+C, as a shell reports an interrupt.
constexpr int INTERRUPTED = 130;

}  // namespace

struct WebBackend::State {
  TerminalDescription description = builtInDescription("xterm-256color");
  FrameWriter writer{description, true, true};
  View view = planView(ROWS, COLUMNS);
  KeyDecoder decoder;
  std::deque<KEYCODE> queued;
  std::string pending;
  bool active = false;
  int escapeDelayMs = ESCAPEDELAYMS;

  void flush() {
    if (!pending.empty()) tovWebWrite(pending.data(), int(pending.size()));
    pending.clear();
  }
  void enter() {
    if (active) return;
    std::string entering = writer.enter();
    // The emulator answers the question for the cursor style as a terminal does: the
    // decoder reads the answer rather than taking it for keys.
    if (entering.find(CURSORSTYLEQUESTION) != std::string::npos) decoder.expectCursorStyleReport();
    pending += entering;
    writer.forget();
    active = true;
  }
  void leave(const std::string& then = {}) {
    if (active) pending += writer.restore(view);
    pending += then;
    flush();
    active = false;
  }
  int waitMs() const {
    switch (decoder.waiting()) {
      case KeyDecoder::Wait::None: return -1;
      case KeyDecoder::Wait::EscapeDelay: return escapeDelayMs;
      case KeyDecoder::Wait::Grace: return GRACEMS;
    }
    return -1;
  }
};

WebBackend::WebBackend() : state_(std::make_unique<State>()) {
  for (const auto& [sequence, code] : state_->description.keys)
    state_->decoder.addSequence(sequence, code);
}

WebBackend::~WebBackend() { leave(); }

KEYCODE WebBackend::readKey() {
  State& s = *state_;
  s.enter();
  for (;;) {
    if (!s.queued.empty()) {
      KEYCODE k = s.queued.front();
      s.queued.pop_front();
      return k;
    }
    s.writer.frame(cellMemory(), cursor(), s.view, s.pending);
    s.flush();
    char bytes[256];
    int n = tovWebRead(bytes, int(sizeof bytes), s.waitMs());
    std::vector<KEYCODE> keys;
    if (n < 0) {
      // The page cannot keep the user's files in step with the run: end it as an
      // interrupt does, having written nothing more.
      s.leave();
      emscripten_force_exit(1);
    }
    if (n == 0) {
      s.decoder.expire(keys);
    } else {
      s.decoder.setTyping(typingText());
      s.decoder.feed(std::string_view(bytes, std::size_t(n)), keys);
      if (s.decoder.reportedCursorStyle() >= 0)
        s.writer.setUserCursorStyle(s.decoder.reportedCursorStyle());
    }
    if (s.decoder.sawSplitKey()) s.escapeDelayMs = GRACEMS;
    for (KEYCODE k : keys) {
      if (k == CTRLC) {
        // Leaves at once without writing TOV.EXE, as in a terminal.
        s.leave();
        emscripten_force_exit(INTERRUPTED);
      }
      if (k != CTRLZ) s.queued.push_back(k);  // nothing to suspend to in a page
    }
  }
}

void WebBackend::bell() {
  if (state_->active) {
    state_->pending += '\a';
    return;
  }
  tovWebWrite("\a", 1);
}

void WebBackend::writeOut(std::string_view cp437) {
  std::string text = cp437ForDisplay(cp437);
  state_->leave(text);
  tovWebMessage(text.data(), int(text.size()));
}

void WebBackend::leave() { state_->leave(); }

}  // namespace tov
