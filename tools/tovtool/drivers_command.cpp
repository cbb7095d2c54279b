// tovtool drivers: the driver catalogs, listed and installed by name, through the same
// engine as the driver pages.
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "core/cp437.h"
#include "core/filelock.h"
#include "core/texts.h"
#include "drivers/catalog.h"
#include "drivers/install.h"
#include "drivers/names.h"
#include "drivers/target.h"
#include "executable.h"
#include "resfile/openfiles.h"
#include "resfile/resfile.h"
#include "resources.h"
#include "settings.h"
#include "streams.h"
#include "suggest.h"
#include "unicode.h"

namespace tov::tool {
namespace {

std::vector<std::string> kindNames() {
  std::vector<std::string> names;
  names.reserve(DRIVERKINDS.size());
  for (const DriverKind* k : DRIVERKINDS) names.emplace_back(k->label);
  return names;
}

const DriverKind* kindOf(const Invocation& call, Io& io, int& status) {
  const std::string& word = call.operands[0];
  const DriverKind* kind = driverKind(word);
  if (kind == nullptr)
    status = usage(io, call, "unknown driver kind " + shown(word) + didYouMean(word, kindNames()));
  return kind;
}

// TOV.RES, locked as the command reads or changes it, and the kind's catalog, open for the
// length of one command, under the names the options give them: the driver engine's
// target, with `block` for the configuration block an installation updates.
class OpenCatalog {
 public:
  OpenCatalog(const DriverKind& kind, const Invocation& call, bool changesResources,
              CONFIGBLOCK& block, Io& io)
      : kind_(kind),
        resName_(call.valueOr("--res", RESOURCEFILE)),
        catalogName_(call.valueOr("--catalog", kind.catalogFile)),
        catalog_(catalogName_, io),
        target_{.resource = resHandle_,
                .resourcePath = resName_,
                .catalog = catalogHandle_,
                .catalogPath = catalog_.path().c_str(),
                .list = list_,
                .block = block} {
    if (changesResources && !canChangeInPlace(resName_, io)) return;
    OpenResourceFile res(resName_, changesResources ? LockMode::Exclusive : LockMode::Shared, io);
    if (!res.ok()) {
      res.refuse(io);
      return;
    }
    resHandle_ = res.release();
    openCatalog(kind_, target_);
    if (catalogHandle_ <= 0) {
      refuse(io, nameOf(catalogName_),
             catalog_.ok() ? whyNotOpen(catalog_.path()) : "cannot be read");
      return;
    }
    ok_ = true;
  }
  ~OpenCatalog() {
    for (int handle : {resHandle_, catalogHandle_})
      if (handle > 0) CLOSERF(handle);
  }
  OpenCatalog(const OpenCatalog&) = delete;
  OpenCatalog& operator=(const OpenCatalog&) = delete;
  bool ok() const { return ok_; }
  const DriverKind& kind() const { return kind_; }
  const DriverTarget& target() const { return target_; }
  std::span<const CATALOGENTRY> entries() const { return list_.view(); }
  const std::string& resName() const { return resName_; }
  const std::string& catalogName() const { return catalogName_; }

 private:
  const DriverKind& kind_;
  std::string resName_;
  std::string catalogName_;
  ReadablePath catalog_;
  int resHandle_ = -1;
  int catalogHandle_ = -1;
  CatalogList list_;
  DriverTarget target_;
  bool ok_ = false;
};

// The catalog's names, code page 437, "None" first.
std::vector<std::string> namesIn(std::span<const CATALOGENTRY> entries) {
  std::vector<std::string> names;
  for (const CATALOGENTRY& e : entries) names.emplace_back(e.name);
  return names;
}

// The names are compared in code page 437 and suggested as the terminal shows them.
std::string noSuchDriver(const std::string& typed, const std::string& wanted,
                         std::span<const CATALOGENTRY> entries) {
  std::vector<std::string> close = nearest(wanted, namesIn(entries));
  for (std::string& name : close) name = cp437Line(name);
  return "no driver named " + shown(typed) + suggestion(close);
}

}  // namespace

int driversList(const Invocation& call, Io& io) {
  int status = DONE;
  const DriverKind* kind = kindOf(call, io, status);
  if (kind == nullptr) return status;
  CONFIGBLOCK unused{};
  OpenCatalog open(*kind, call, false, unused, io);
  if (!open.ok()) return REFUSED;
  std::span<const CATALOGENTRY> entries = open.entries();
  std::string name;
  if (installedName(open.kind(), open.target(), name) == Found::Unreadable)
    return refuse(io, nameOf(open.resName()), "the installed driver cannot be read");
  std::size_t installed = findInstalled(open.kind(), open.target());
  if (call.json()) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < entries.size(); ++i)
      items.push_back("{\"index\": " + std::to_string(i) + ", \"number\": " +
                      (i == 0 ? std::string("null") : std::to_string(entries[i].number)) +
                      ", \"name\": " + jsonCp437(entries[i].name) +
                      ", \"installed\": " + (i == installed ? "true" : "false") + "}");
    io.out << jsonAnswer(nameOf(open.catalogName()), {{"kind", jsonString(kind->label)}}, "drivers",
                         items);
    return DONE;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string name = entries[i].name;
    if (i > 0 && name.size() < 32) name.resize(32, ' ');
    io.out << (i == installed ? "* " : "  ") << cp437Line(name);
    if (i > 0) io.out << " number " << entries[i].number;
    io.out << "\n";
  }
  return DONE;
}

int driversInstall(const Invocation& call, Io& io) {
  int status = DONE;
  const DriverKind* kind = kindOf(call, io, status);
  if (kind == nullptr) return status;
  const std::string& typed = call.operands[1];
  std::string exe = call.valueOr("--exe", "TOV.EXE");
  // Installing a display driver also switches the block to Super VGA, so TOV.EXE must be
  // fit to take it before TOV.RES is touched. TOV.RES changes first: cut off between the
  // two, the application finds the new driver and its old display type, which it runs
  // with; the other way round it would look for a Super VGA driver that is not there.
  CONFIGBLOCK block{};
  FileLock exeLock;
  if (kind->setsDisplayType &&
      (!lockForCommand(exeLock, exe, LockMode::Exclusive, io) || !loadBlock(exe, true, block, io)))
    return REFUSED;
  OpenCatalog open(*kind, call, true, block, io);
  if (!open.ok()) return REFUSED;
  std::span<const CATALOGENTRY> entries = open.entries();
  std::string wanted;
  Unconvertible fault;
  std::size_t chosen = entries.size();
  if (argumentToCp437(typed, wanted, fault))
    for (std::size_t i = 0; i < entries.size() && chosen == entries.size(); ++i)
      if (sameName(entries[i].name, wanted)) chosen = i;
  if (chosen == entries.size())
    return refuse(io, nameOf(open.catalogName()), noSuchDriver(typed, wanted, entries));

  // The plan, known before anything is written: the driver it replaces, and what the
  // block takes with it.
  // An installed driver that cannot be read is the engine's to refuse, in its own words.
  std::string replaced;
  if (installedName(open.kind(), open.target(), replaced) == Found::Unreadable && call.dryRun())
    return refuse(io, nameOf(open.resName()), "the installed driver cannot be read");
  CONFIGBLOCK planned = block;
  blockAfterInstall(open.kind(), chosen, planned);
  std::string driver = std::string(kind->label) + " driver";
  if (call.dryRun() || call.verbose()) {
    std::vector<Change> changes = {
        {driver, replaced.empty() ? "None" : cp437Line(replaced), cp437Line(entries[chosen].name)}};
    for (const Change& c : changesBetween(block, planned)) changes.push_back(c);
    tellChanges(io, changes);
  }
  if (call.dryRun()) return DONE;

  std::string why;
  std::optional<int> message = installChoice(open.kind(), open.target(), chosen, &why);
  if (message) {
    std::string text = slotText(*message);
    return refuse(io, nameOf(open.resName()),
                  cp437Line(text.substr(text.find_first_not_of(' '))) +
                      (why.empty() ? "" : ": " + why) + "; nothing changed");
  }
  io.changed.push_back(open.resName());
  // The one thing a user cannot look up afterwards: what was there before.
  auto tellReplaced = [&] {
    if (!replaced.empty() && !call.verbose())
      io.err << "tovtool: " << shown(nameOf(open.resName())) << ": replaced the " << driver << " "
             << cp437Line(replaced) << "\n";
  };
  if (!kind->setsDisplayType || chosen == 0) return tellReplaced(), DONE;
  // Cut between its two files, the line says where each stands.
  if (Status written = writeBlock(exe, block); !written)
    return refuse(io, exe,
                  written.why() + "; " + nameOf(open.resName()) +
                      " already holds the new display driver " + shown(typed) +
                      ", and the same command sets the display type once " + exe +
                      " can be written");
  io.changed.push_back(exe);
  tellReplaced();
  return DONE;
}

}  // namespace tov::tool
