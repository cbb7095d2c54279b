// The rules of the settings fields without a screen: the text a field shows, what Enter
// does to a chosen value, how a typed value is taken, and which bits a field owns. The
// pages draw with these; a program that edits a block without the screen uses the same.
#pragma once
#include <string>
#include <string_view>

#include "core/config.h"
#include "pages/fielddef.h"

namespace tov {

// A page text as shown: a slot formatted with its arguments, or the literal.
std::string pageText(PageText text);
std::string fieldLabel(const FieldDef& field);

// The value text exactly as the page prints it after the label; empty for a stored
// value that has no text.
std::string fieldValueText(const FieldDef& field, const CONFIGBLOCK& block);

// A gamma in hundredths as the page shows it and scripts write it: 105 is "1.05", -105
// "-1.05", with a point in every locale.
std::string gammaText(int hundredths);

// A text field's bytes (path, drive map) up to its NUL, never past the field.
std::string_view fieldStoredText(const FieldDef& field, const CONFIGBLOCK& block);

// True for the fields whose value is typed in the line editor.
bool isTyped(const FieldDef& field);

// Enter on a field whose value is chosen (colours, choice, flag): moves it on. Typed
// fields are left alone.
void stepField(const FieldDef& field, CONFIGBLOCK& block);

// The text a typed field opens with in the line editor.
std::string fieldEntryText(const FieldDef& field, const CONFIGBLOCK& block);

enum class EntryResult {
  Stored,     // the block holds the new value
  Unchanged,  // nothing to take (an empty entry where that keeps the value)
  Refused,    // not one of the field's values; the page sounds the bell
};

// Takes a typed text into a typed field as the line editor's Enter would: numbers through
// atoi, gamma through atof in hundredths, paths and the drive map in upper case. A text
// longer than the field's editor, or any text for a field that is not typed, is refused.
EntryResult enterFieldText(const FieldDef& field, std::string_view typed, CONFIGBLOCK& block);

// Whether a whole number is one of a number or gamma field's accepted values, or one of
// a choice field's values.
bool fieldAccepts(const FieldDef& field, long value);

// The bits of the block that the field may change, as a mask over the block.
CONFIGBLOCK ownedBits(const FieldDef& field);

}  // namespace tov
