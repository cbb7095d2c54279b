// The look of the cells (colours and styles) as the bytes a terminal needs to change it:
// one combined ECMA-48 SGR sequence per change where every part the installer uses is plain
// SGR, which is so for every common terminal; else the description's capabilities one by
// one. A change carries only what the next cell needs.
#pragma once
#include <array>
#include <string>

#include "screen/terminal_colours.h"
#include "screen/terminal_description.h"

namespace tov {

class LookEncoder {
 public:
  // colour: colours are drawn (colour numbers 0 to 15 are asked for).
  LookEncoder(const TerminalDescription& d, bool colour);

  // Appends what takes the terminal from the present look to `to`. True where those bytes
  // may also have reset the character set (some descriptions bundle it with sgr0).
  bool set(const Look& to, std::string& out);
  // The terminal's look is unknown (taken anew): the next change starts from a reset.
  void forget() { known_ = false; }
  bool known() const { return known_; }
  const Look& current() const { return look_; }
  // Whether looks go out as combined SGR parameters.
  bool combined() const { return ecma_; }

 private:
  std::string reset_, defaultColours_;
  std::array<std::string, 5> styleOn_;  // bold, underline, reverse, blink, invisible
  std::array<std::string, 16> foregroundOn_, backgroundOn_;
  bool colour_;
  bool ecma_ = false;
  // The SGR parameters of the looks' parts, where ecma_.
  std::array<std::string, 5> styleParameters_;
  std::array<std::string, 16> foregroundParameters_, backgroundParameters_;
  bool known_ = false;
  Look look_{};
};

}  // namespace tov
