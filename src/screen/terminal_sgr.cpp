/*
 * Turns a cell look (styles plus foreground and background colour numbers) into the bytes that
 * switch a terminal to it. The constructor copies the description's capabilities and sets combined
 * mode only if the reset, each style present and, with colour, all 16 colours of both kinds parse
 * as a single SGR sequence. In combined mode set sends the shorter of a fresh restatement after
 * parameter 0 and a step from the recorded look. Otherwise it concatenates the capabilities. Each
 * call records the reached look, so forget must precede output after the terminal's state is lost.
 */
#include "screen/terminal_sgr.h"

#include <iterator>
#include <optional>

namespace tov {
namespace {

// Each style a look may have: the capability that switches it on, and the ECMA-48
// parameter that switches it off on its own (bold and faint share 22).
struct StyleControl {
  uint8_t style;
  // Member pointer into the description, so the constructor reads each style's capability by table
  // row.
  std::string TerminalDescription::*on;
  const char* off;
};
// Row order is the index order of styleOn_ and styleParameters_; the static_assert checks only the
// count.
constexpr StyleControl STYLECONTROLS[] = {
    {style::Bold, &TerminalDescription::bold, "22"},
    {style::Underline, &TerminalDescription::underline, "24"},
    {style::Reverse, &TerminalDescription::reverse, "27"},
    {style::Blink, &TerminalDescription::blink, "25"},
    {style::Invisible, &TerminalDescription::invisible, "28"},
};

// The parameters of a capability that is one SGR sequence (ESC [ parameters m), the
// character-set resets that some descriptions bundle with their sgr0 left aside.
std::optional<std::string> sgrParameters(std::string s) {
  // Removes every occurrence, so "\x1b[0m\x0f" yields "0"; any other extra escape makes the check
  // below fail.
  for (const char* charset : {"\x1b(B", "\x0f"})
    for (std::size_t at; (at = s.find(charset)) != std::string::npos;)
      s.erase(at, std::char_traits<char>::length(charset));
  // The shortest accepted capability is "\x1b[m", and an empty one is refused here.
  if (s.size() < 3 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return std::nullopt;
  std::string p = s.substr(2, s.size() - 3);
  if (p.find_first_not_of("0123456789;:") != std::string::npos) return std::nullopt;
  // Empty parameters mean reset in SGR, so "\x1b[m" gives "0", which is the same as "\x1b[0m".
  return p.empty() ? "0" : p;
}

void addParameter(std::string& list, const std::string& p) {
  // A style with no parameters adds nothing, not a stray ';'.
  if (p.empty()) return;
  if (!list.empty()) list += ';';
  list += p;
}

}  // namespace

LookEncoder::LookEncoder(const TerminalDescription& d, bool colour)
    : reset_(d.resetLook), defaultColours_(d.defaultColours), colour_(colour) {
  static_assert(std::size(STYLECONTROLS) == std::tuple_size_v<decltype(styleOn_)>);
  for (std::size_t i = 0; i < styleOn_.size(); ++i) styleOn_[i] = d.*STYLECONTROLS[i].on;
  for (int c = 0; c < 16 && colour_; ++c) {
    foregroundOn_[std::size_t(c)] = d.foregroundColour(c);
    backgroundOn_[std::size_t(c)] = d.backgroundColour(c);
  }
  // Each part's parameters are taken out here, once.
  std::optional<std::string> reset = sgrParameters(reset_);
  // Without a parsable reset there is no combined mode, since fresh sequences begin with it.
  ecma_ = reset.has_value();
  for (std::size_t i = 0; i < styleParameters_.size() && ecma_; ++i) {
    // A missing style capability leaves its parameters empty; set then cannot turn that style on,
    // but combined mode stays possible.
    if (styleOn_[i].empty()) continue;
    std::optional<std::string> p = sgrParameters(styleOn_[i]);
    ecma_ = p.has_value();
    if (p) styleParameters_[i] = *p;
  }
  // Every colour a look can ask for, the bright ones too.
  for (std::size_t c = 0; c < 16 && ecma_ && colour_; ++c) {
    std::optional<std::string> fg = sgrParameters(foregroundOn_[c]);
    std::optional<std::string> bg = sgrParameters(backgroundOn_[c]);
    ecma_ = fg.has_value() && bg.has_value();
    if (ecma_) {
      foregroundParameters_[c] = *fg;
      backgroundParameters_[c] = *bg;
    }
  }
}

bool LookEncoder::set(const Look& to, std::string& out) {
  // An unchanged, known look sends nothing.
  if (known_ && look_ == to) return false;
  bool charsetReset = false;
  if (ecma_) {
    // A restatement after a full reset: where bold's parameters are "1", a bold look in default
    // colours gives "0;1".
    std::string fresh = "0";
    for (std::size_t i = 0; i < styleParameters_.size(); ++i)
      if (to.styles & STYLECONTROLS[i].style) addParameter(fresh, styleParameters_[i]);
    if (to.foreground != TERMINALDEFAULT)
      addParameter(fresh, foregroundParameters_[std::size_t(to.foreground)]);
    if (to.background != TERMINALDEFAULT)
      addParameter(fresh, backgroundParameters_[std::size_t(to.background)]);
    std::string step;
    // Styles on now but off in `to`.
    uint8_t removed = uint8_t(look_.styles & ~to.styles);
    // Switching single styles off is ECMA-48 that colour terminals have; a VT100 has not.
    bool stepping = known_ && (removed == 0 || colour_);
    if (stepping) {
      for (std::size_t i = 0; i < styleParameters_.size(); ++i) {
        uint8_t bit = STYLECONTROLS[i].style;
        // Off codes go only for styles that could have been switched on.
        if ((removed & bit) && !styleParameters_[i].empty())
          addParameter(step, STYLECONTROLS[i].off);
        if ((to.styles & bit) && !(look_.styles & bit)) addParameter(step, styleParameters_[i]);
      }
      if (to.foreground != look_.foreground)
        addParameter(step, to.foreground == TERMINALDEFAULT
                               ? std::string("39")
                               : foregroundParameters_[std::size_t(to.foreground)]);
      if (to.background != look_.background)
        addParameter(step, to.background == TERMINALDEFAULT
                               ? std::string("49")
                               : backgroundParameters_[std::size_t(to.background)]);
    }
    // Going from bold to bold plus underline with parameters "4", the step "4" beats "0;1;4". Ties
    // go to the fresh form. The step is empty when only a style without parameters changes, and
    // then nothing is sent.
    const std::string& chosen = stepping && step.size() < fresh.size() ? step : fresh;
    if (!chosen.empty()) out += "\x1b[" + chosen + "m";
  } else {
    Look from = look_;
    bool toDefault = (to.foreground == TERMINALDEFAULT && from.foreground != TERMINALDEFAULT) ||
                     (to.background == TERMINALDEFAULT && from.background != TERMINALDEFAULT);
    // A reset is needed when the terminal is unknown, when any style must go, or when a default
    // colour is needed without a capability for it.
    if (!known_ || (from.styles & ~to.styles) != 0 || (toDefault && defaultColours_.empty())) {
      out += reset_;
      // After the reset the terminal shows the blank look, so everything `to` needs is added
      // below.
      from = Look{};
      charsetReset = true;
    } else if (toDefault) {
      out += defaultColours_;
      // The capability defaults both colours; a colour that should stay set is sent again by the
      // lines below.
      from.foreground = from.background = TERMINALDEFAULT;
    }
    for (std::size_t i = 0; i < styleOn_.size(); ++i)
      if ((to.styles & STYLECONTROLS[i].style) && !(from.styles & STYLECONTROLS[i].style))
        out += styleOn_[i];
    if (to.foreground != from.foreground && to.foreground != TERMINALDEFAULT)
      out += foregroundOn_[std::size_t(to.foreground)];
    if (to.background != from.background && to.background != TERMINALDEFAULT)
      out += backgroundOn_[std::size_t(to.background)];
  }
  look_ = to;
  known_ = true;
  return charsetReset;
}

}  // namespace tov
