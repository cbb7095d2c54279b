/*
 * Runs the run-time defaults page over FIELDS, first filling an empty application path with the
 * current directory; the page's hook opens the colour editor only when it is called with field 0.
 */
#include "pages/runtime.h"

#include <algorithm>

#include "core/config.h"
#include "core/dospath.h"
#include "core/texts.h"
#include "pages/colours.h"
#include "pages/fieldpage.h"
#include "pages/fieldtables.h"

namespace tov {
namespace {

constexpr int COLOURSFIELD = 0;

void openColoursOnTheirField(int current) {
  if (current == COLOURSFIELD) EDITCOLOURS();
}

}  // namespace

void fillEmptyAppPath() {
  if (THECONFIG[cfg::APPPATH] != 0) return;
  auto directory = dosCurrentDirectory();
  if (!directory) return;
  if (directory->back() != '\\') *directory += '\\';
  // The directory and its closing NUL must both fit, or the path stays empty.
  if (directory->size() + 1 > cfg::APPPATHSIZE) return;
  std::copy(directory->begin(), directory->end(), THECONFIG.begin() + cfg::APPPATH);
  THECONFIG[cfg::APPPATH + directory->size()] = 0;
}

void EDITRUNTIME() {
  fillEmptyAppPath();
  runFieldPage({FIELDS, PAGENAME + 0, openColoursOnTheirField});
}

}  // namespace tov
