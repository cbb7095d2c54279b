// tovtool config: the configuration block of TOV.EXE, shown and changed by setting name,
// with the settings pages' own fields, value sets and bounds.
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "core/cp437.h"
#include "executable.h"
#include "pages/fieldvalues.h"
#include "settings.h"
#include "streams.h"
#include "suggest.h"
#include "unicode.h"
#include "words.h"

namespace tov::tool {
namespace {

// Names the unknown setting as shown() renders it and adds whatever didYouMean finds among
// settingNames.
std::string noSuchSetting(const std::string& name) {
  return "no setting named " + shown(name) + didYouMean(name, settingNames());
}

}  // namespace

// Compares the rendered value of each setting rather than raw bytes, so a setting is listed only
// when its text differs. The list keeps settings() order.
std::vector<Change> changesBetween(const CONFIGBLOCK& before, const CONFIGBLOCK& after) {
  std::vector<Change> changes;
  for (const Setting& s : settings()) {
    std::string old = settingValue(*s.field, before), now = settingValue(*s.field, after);
    if (old != now) changes.push_back({s.field->name, cp437Line(old), cp437Line(now)});
  }
  return changes;
}

// Every named setting is resolved before anything is locked or read, so an unknown name is a usage
// error with no file opened. With no names given, every setting is shown in settings() order.
int configShow(const Invocation& call, Io& io) {
  std::vector<const Setting*> chosen;
  for (const std::string& name : call.operands) {
    const Setting* s = findSetting(name);
    if (s == nullptr) return usage(io, call, noSuchSetting(name));
    chosen.push_back(s);
  }
  if (chosen.empty())
    for (const Setting& s : settings()) chosen.push_back(&s);

  std::string file = call.valueOr("--exe", "TOV.EXE");
  FileLock lock;
  // The lock is a local, so it lasts until the function returns, across both the read and the
  // printing.
  if (!lockForCommand(lock, file, LockMode::Shared, io)) return REFUSED;
  CONFIGBLOCK block{};
  if (!loadBlock(file, false, block, io)) return REFUSED;
  if (!call.json()) {
    for (const Setting* s : chosen)
      io.out << s->field->name << "=" << cp437Line(settingValue(*s->field, block)) << "\n";
    return DONE;
  }
  std::vector<std::string> items;
  for (const Setting* s : chosen) {
    const FieldDef& f = *s->field;
    items.push_back("{\"name\": " + jsonString(f.name) + ", \"page\": " + jsonString(s->page) +
                    ", \"label\": " + jsonCp437(trim(fieldLabel(f))) +
                    ", \"value\": " + settingJson(f, block) +
                    ", \"text\": " + jsonCp437(trim(fieldValueText(f, block))) + "}");
  }
  io.out << jsonAnswer(nameOf(file), {}, "settings", items);
  return DONE;
}

int configSet(const Invocation& call, Io& io) {
  // Every assignment is checked before the file is touched: a refusal writes nothing.
  std::vector<std::pair<const FieldDef*, std::string>> changes;
  for (const std::string& a : call.operands) {
    std::size_t eq = a.find('=');
    if (eq == std::string::npos) return usage(io, call, "not NAME=VALUE: " + shown(a));
    const Setting* s = findSetting(a.substr(0, eq));
    if (s == nullptr) return usage(io, call, noSuchSetting(a.substr(0, eq)));
    // A duplicate NAME is kept as two assignments. The later one wins, since both are applied in
    // order to the same copy.
    changes.emplace_back(s->field, a.substr(eq + 1));
  }
  std::string file = call.valueOr("--exe", "TOV.EXE");
  // Held from the read to the write, so no other program's change falls between them.
  FileLock lock;
  if (!lockForCommand(lock, file, LockMode::Exclusive, io)) return REFUSED;
  CONFIGBLOCK block{};
  if (!loadBlock(file, true, block, io)) return REFUSED;
  // Assignments go to a copy so that block keeps what was read. The first refused value returns
  // before any write, and the later comparison uses the copy.
  CONFIGBLOCK changed = block;
  for (const auto& [field, value] : changes) {
    std::string why = assignSetting(*field, value, changed);
    if (!why.empty())
      return refuse(io, file, std::string(field->name) + " " + why + "; nothing written");
  }
  // Both -n and -v print the changes. A dry run, or a block left unchanged (for example a setting
  // set to the value it already has), returns DONE without saving.
  if (call.dryRun() || call.verbose()) tellChanges(io, changesBetween(block, changed));
  if (changed == block || call.dryRun()) return DONE;
  return saveBlock(file, changed, io) ? DONE : REFUSED;
}

}  // namespace tov::tool
