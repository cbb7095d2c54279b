// The settings of the two settings pages as scripts name them: every field by its name,
// the values it takes, and one spelling of its value that `config show` prints and
// `config set` takes back unchanged, in text and in JSON.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "core/config.h"
#include "pages/fielddef.h"

namespace tov::tool {

struct Setting {
  const FieldDef* field;
  const char* page;  // "run-time" or "format/process"
};

// Every setting, run-time page first, each page in its order.
const std::vector<Setting>& settings();
const Setting* findSetting(std::string_view name);
std::vector<std::string> settingNames();

// The value as `config set` takes it, in code page 437: a name for a choice, on/off (or
// the page's own two words) for a switch, a number, a path. A stored value outside the
// field's set is its number.
std::string settingValue(const FieldDef& field, const CONFIGBLOCK& block);
// The same value typed for JSON: a number, true or false, or a string.
std::string settingJson(const FieldDef& field, const CONFIGBLOCK& block);

// What the field takes, in words ("on or off", "16 to 256, or -1").
std::string allowedValues(const FieldDef& field);
// The words a value may be completed from; empty for numbers and texts.
std::vector<std::string> valueWords(const FieldDef& field);

// Applies `value` (as typed: UTF-8, or the locale's characters) with the page's own rules.
// Empty on success, otherwise why it was refused ("takes a number from 16 to 256"). A
// value that `settingValue` gives for the block as it stands changes nothing.
std::string assignSetting(const FieldDef& field, const std::string& value, CONFIGBLOCK& block);

// Every setting whose value differs between the two blocks, in the settings' order, with
// its values as `config show` prints them.
std::vector<Change> changesBetween(const CONFIGBLOCK& before, const CONFIGBLOCK& after);

// Every setting with its values, for `config set --help`.
std::string settingsHelp();

}  // namespace tov::tool
