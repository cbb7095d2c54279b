// What a translator needs to know about each of the installer's texts: where it appears,
// how it is aligned, and how much room it has on the screen.
#pragma once
#include <string>
#include <string_view>

namespace tov::tool {

struct TextNote {
  std::string where;      // the screen and place, or standard output
  std::string alignment;  // how the text stands there
  int room;               // characters that fit where it is shown, the slot permitting
};

// The note of text `number` (one that has a slot).
TextNote textNote(int number);

// The placeholders the text receives, in words, and whether a translation may leave them
// out.
std::string placeholdersOf(int number);

// Whether a translation may leave out the placeholders of the English text: the version in
// the title, and a file name the English text itself does not print. Such a text is marked
// no-c-format in the catalog, so that msgfmt -c accepts the omission, and the build checks
// its placeholders itself; every other text keeps c-format, and the build, like msgfmt -c,
// refuses a translation without the English text's placeholders.
bool placeholdersOptional(int number);

// The printf conversions in a format, "%%" not counted.
int conversionsIn(std::string_view format);

// The longest text the slot takes: its capacity less the zero byte that ends the text.
int longestText(int number);

}  // namespace tov::tool
