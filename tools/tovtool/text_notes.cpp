/*
 * Describes, for each installer text number, where it appears, how it is aligned, how many screen
 * columns it has, and which printf placeholders it receives. textNote() looks a number up first in
 * the RANGES table, then in the blocks of field labels and page names, with the page menu as the
 * fallback. placeholdersOf() and placeholdersOptional() read the argument kind from textArgs().
 * For file names they also count the built-in text's conversions with conversionsIn().
 */
#include "text_notes.h"

#include <algorithm>
#include <array>

#include "core/texts.h"
#include "pages/fieldtables.h"

namespace tov::tool {
namespace {

constexpr int COLUMNS = 80;
// Each room is the width of the span its comment names, counted inclusively: columns 4 to 30 make
// 27, and columns 52 to 80 make 29.
constexpr int LABELROOM = 27;      // from column 4 to the colon in column 30
constexpr int TITLEROOM = 29;      // a page's name in the title bar, columns 52 to 80
constexpr int MENUROOM = 72;       // after the key label " F1: ", columns 9 to 80
constexpr int COLOURBOXROOM = 48;  // inside the colour editor's box, columns 17 to 64
constexpr int VALUEROOM = 50;      // after a 27-character label, columns 31 to 80

// One row of the notes table: every number from first to last, inclusive, shares the same place,
// alignment and room.
struct Range {
  int first, last;
  const char* where;
  const char* alignment;
  int room;
};

constexpr const char* STDOUTLINE =
    "Starts a line; ends with a line end (\\n), which the translation keeps.";
constexpr const char* STATUS = "Row 25 from column 1, in the status line's colours.";
constexpr const char* VALUEWORD =
    "Printed right after the field's label: begins with a space, and the words of one field "
    "are best kept to the same length.";
constexpr const char* LABEL =
    "Right-aligned: spaces in front so that the colon stands in column 30, where the values "
    "begin. A longer label pushes its value out of line with the others.";

// textNote() searches this table in order, so a number lying in two rows would get the first. The
// title bar's room of 51 stops it before column 52, where a settings page writes its name.
const std::array<Range, 18> RANGES = {{
    {IMSG1, IMSG1, "Printed on standard output after F10 has written TOV.EXE.", STDOUTLINE,
     COLUMNS},
    {IMSG2, IMSG2, "Printed on standard output when TOV.EXE could not be written.", STDOUTLINE,
     COLUMNS},
    {IMSG3, IMSG3, "Printed on standard output when the run ends with F9.",
     "Starts a line; the installer adds the line end.", COLUMNS},
    {IMSG4, IMSG4,
     "Printed on standard output at start when TOV.EXE's configuration block is of another "
     "version.",
     STDOUTLINE, COLUMNS},
    {IMSG5, IMSG5, "Printed on standard output at start when TOV.EXE has no configuration block.",
     STDOUTLINE, COLUMNS},
    {IMSG6, IMSG6, "Printed on standard output at start when TOV.EXE is missing or read-only.",
     STDOUTLINE, COLUMNS},
    {IMSG7, IMSG7, "The title bar of every screen, row 1 from column 1.",
     "Left-aligned; the settings pages show their name from column 52.", 51},
    {IMSG8, IMSG8, "The status line of the two settings pages.", STATUS, COLUMNS},
    {IMSG9, IMSG11, "The value of \"Screen colours:\" on the run-time page (F1).", VALUEWORD,
     VALUEROOM},
    {IMSG12, IMSG13, "The value of a switch on the run-time page (F1).", VALUEWORD, VALUEROOM},
    {IMSG14, IMSG15, "The value of a switch on the format/process page (F2).", VALUEWORD,
     VALUEROOM},
    {IMSG16, IMSG17, "The value of \"TIFF colour/grey scale:\" on the format/process page (F2).",
     VALUEWORD, VALUEROOM},
    {IMSG18, IMSG18, "The status line of the page menu.", STATUS, COLUMNS},
    {IMSG19, IMSG19, "The status line of the three driver pages.", STATUS, COLUMNS},
    {IMSG20, IMSG23, "An error on the status line of a driver page, with a beep.", STATUS, COLUMNS},
    {IMSG24, IMSG24, "The status line while a driver is being installed.", STATUS, COLUMNS},
    {IMSG25, IMSG31,
     "A key's help in the colour editor's box (F1 on \"Screen colours:\"), rows 13 to 19.",
     "Left-aligned from column 17, inside the box.", COLOURBOXROOM},
    {IMSG32, IMSG35,
     "A sample line in the colour editor's box, rows 6 to 9, drawn in the colours it names.",
     "Left-aligned from column 17; keep the four lines the same length so that the samples "
     "line up.",
     COLOURBOXROOM},
}};

std::string rowOf(int row) { return "row " + std::to_string(row); }

}  // namespace

// A slot's capacity counts the terminating zero byte, so a slot of 40 takes at most 39 characters.
int longestText(int number) { return slotSize(number) - 1; }

int conversionsIn(std::string_view format) {
  int count = 0;
  // A "%%" pair is stepped over as one escaped percent sign, and every other "%" counts, even one
  // at the very end. For "100%% of %s", the pair at 3 is skipped and the "%" at 9 counts, giving
  // 1.
  for (std::size_t at = format.find('%'); at != std::string_view::npos;
       at = format.find('%', at + 1)) {
    if (at + 1 < format.size() && format[at + 1] == '%')
      ++at;
    else
      ++count;
  }
  return count;
}

bool placeholdersOptional(int number) {
  switch (textArgs(number)) {
    case TextArgs::Version: return true;
    // A file-name text may drop its %s only when the English text itself has no conversion. A
    // version may always be dropped, and no other kind may be.
    case TextArgs::FileName: return conversionsIn(defaultText(number)) == 0;
    default: return false;
  }
}

std::string placeholdersOf(int number) {
  // Numbers up to IMSG6 name TOV.EXE in their note, and every higher one names TOV.RES.
  std::string file = number <= IMSG6 ? "TOV.EXE" : "TOV.RES";
  switch (textArgs(number)) {
    case TextArgs::FileName:
      if (placeholdersOptional(number))
        return "%s, which the English text leaves out, is the file name " + file +
               " (it may be added); write %% for a percent sign.";
      return "%s is the file name " + file + " and stays in the translation; write %% for a " +
             "percent sign.";
    case TextArgs::Version:
      return "%d.%d is the installer's version, 7.0 (both may be left out, or the second "
             "alone); write %% for a percent sign.";
    case TextArgs::Plain: return "Printed exactly as written: no placeholders, % stands as it is.";
    default: return "No placeholders; write %% for a percent sign.";
  }
}

TextNote textNote(int number) {
  // A number in no row falls through to the label blocks. A label's row comes from FIELDS or
  // FORMATFIELDS, indexed by its offset from the block's first number.
  for (const Range& r : RANGES)
    if (number >= r.first && number <= r.last) return {r.where, r.alignment, r.room};
  if (number >= FIELDSLABEL && number < FIELDSLABEL + RUNTIMEFIELDCOUNT) {
    int field = number - FIELDSLABEL;
    return {"The label of a field on the run-time defaults page (F1), " +
                rowOf(FIELDS[std::size_t(field)].row) + ", from column 4.",
            LABEL, LABELROOM};
  }
  if (number >= FORMATFIELDSLABEL && number < FORMATFIELDSLABEL + 9) {
    int field = number - FORMATFIELDSLABEL;
    return {"The label of a field on the format/process defaults page (F2), " +
                rowOf(FORMATFIELDS[std::size_t(field)].row) + ", from column 4.",
            LABEL, LABELROOM};
  }
  // The first two page names also stand in their page's title bar, so their room is the title's 29
  // columns. Every other number left over gets the menu's 72.
  if (number == PAGENAME || number == PAGENAME + 1)
    return {
        "A page's name in the page menu (after its key, from column 9) and in the page's "
        "own title bar from column 52.",
        "Left-aligned; padded with spaces to the same length as the other names.", TITLEROOM};
  return {"A page's name in the page menu, after its key, from column 9.",
          "Left-aligned; padded with spaces to the same length as the other names.", MENUROOM};
}

}  // namespace tov::tool
