// What a translator needs to know about each of the installer's texts: where it appears,
// how it is aligned, and how much room it has on the screen.
#pragma once
#include <string>

namespace tov::tool {

struct TextNote {
  std::string where;      // the screen and place, or standard output
  std::string alignment;  // how the text stands there
  int room;               // characters that fit where it is shown, the slot permitting
};

// The note of text `number` (one that has a slot).
TextNote textNote(int number);

// The placeholders the text receives, in words.
std::string placeholdersOf(int number);

// The longest text the slot takes: its capacity less the zero byte that ends the text.
int longestText(int number);

}  // namespace tov::tool
