// tovtool drivers: the driver catalogs, listed and installed by name, through the same
// engine as the driver pages.
#include <iomanip>

#include "cli.h"
#include "core/filelock.h"
#include "core/texts.h"
#include "drivers/catalog.h"
#include "drivers/install.h"
#include "drivers/names.h"
#include "executable.h"
#include "resfile/resfile.h"
#include "resources.h"
#include "run/run.h"
#include "screen/cp437.h"

namespace tov::tool {
namespace {

constexpr const char* SYNOPSIS =
    "tovtool drivers list KIND [--json] | install KIND NAME\n"
    "       KIND: display, printer or scanner";

// TOV.RES, locked as the command reads or changes it, and the kind's catalog, open for the
// length of one command.
class OpenCatalog {
 public:
  OpenCatalog(const DriverKind& kind, LockMode mode, Io& io) {
    resetRun();
    OpenResourceFile res(RESOURCEFILE, mode, io);
    if (!res.ok()) {
      res.refuse(io);
      return;
    }
    RESOURCEFH = res.release();
    openCatalog(kind);
    if (*kind.catalogHandle <= 0) {
      refuse(io, kind.catalogFile, whyNotOpen(kind.catalogFile));
      return;
    }
    ok_ = true;
  }
  ~OpenCatalog() { resetRun(); }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

std::string shownName(const CATALOGENTRY& e) { return cp437ToUtf8(e.name); }

int list(const DriverKind& kind, const Args& a, Io& io) {
  OpenCatalog open(kind, LockMode::Shared, io);
  if (!open.ok()) return REFUSED;
  std::span<const CATALOGENTRY> entries = catalogList(kind);
  std::string name;
  if (installedName(kind, name) == Found::Unreadable)
    return refuse(io, RESOURCEFILE, "the installed driver cannot be read");
  std::size_t installed = findInstalled(kind);
  if (a.json) {
    io.out << "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      io.out << (i ? ",\n " : "") << "{\"index\": " << i << ", \"number\": "
             << (i == 0 ? std::string("null") : std::to_string(entries[i].number))
             << ", \"name\": " << jsonString(shownName(entries[i]))
             << ", \"installed\": " << (i == installed ? "true" : "false") << "}";
    }
    io.out << "]\n";
    return DONE;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    io.out << (i == installed ? "* " : "  ") << std::left << std::setw(32) << shownName(entries[i]);
    if (i > 0) io.out << " number " << entries[i].number;
    io.out << "\n";
  }
  return DONE;
}

int install(const DriverKind& kind, const std::string& name, Io& io) {
  std::string wanted;
  if (!utf8ToCp437(name, wanted)) return refuse(io, kind.catalogFile, "no driver named " + name);
  // Installing a display driver also switches the block to Super VGA, so TOV.EXE must be
  // fit to take it before TOV.RES is touched. TOV.RES changes first: cut off between the
  // two, the application finds the new driver and its old display type, which it runs
  // with; the other way round it would look for a Super VGA driver that is not there.
  CONFIGBLOCK block{};
  FileLock exeLock;
  if (kind.setsDisplayType && (!lockForCommand(exeLock, "TOV.EXE", LockMode::Exclusive, io) ||
                               !loadBlock("TOV.EXE", true, block, io)))
    return REFUSED;
  OpenCatalog open(kind, LockMode::Exclusive, io);
  if (!open.ok()) return REFUSED;
  std::span<const CATALOGENTRY> entries = catalogList(kind);
  std::size_t chosen = entries.size();
  for (std::size_t i = 0; i < entries.size() && chosen == entries.size(); ++i)
    if (sameName(entries[i].name, wanted)) chosen = i;
  if (chosen == entries.size()) return refuse(io, kind.catalogFile, "no driver named " + name);

  THECONFIG = block;
  std::string why;
  std::optional<int> message = installChoice(kind, chosen, &why);
  if (message) {
    std::string text = slotText(*message);
    return refuse(io, RESOURCEFILE,
                  text.substr(text.find_first_not_of(' ')) + ": " + why + "; nothing changed");
  }
  if (kind.setsDisplayType && chosen != 0 && !saveBlock("TOV.EXE", THECONFIG, io)) return REFUSED;
  return DONE;
}

}  // namespace

int driversCommand(const std::vector<std::string>& argv, Io& io) {
  Args a = parseArgs(argv, 0);
  if (int status = DONE; answeredUpFront(a, io, SYNOPSIS, status)) return status;
  if (a.words.size() < 2) return usage(io, SYNOPSIS);
  const DriverKind* kind = driverKind(a.words[1]);
  if (kind == nullptr) return usage(io, SYNOPSIS, "unknown driver kind " + a.words[1]);
  if (a.words[0] == "list" && a.words.size() == 2) return list(*kind, a, io);
  if (a.words[0] == "install" && a.words.size() == 3) return install(*kind, a.words[2], io);
  return usage(io, SYNOPSIS);
}

}  // namespace tov::tool
