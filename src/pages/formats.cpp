/*
 * Runs the format/process defaults page over FORMATFIELDS, with no field hook.
 */
#include "pages/formats.h"

#include "core/texts.h"
#include "pages/fieldpage.h"
#include "pages/fieldtables.h"

namespace tov {

void EDITFORMATS() { runFieldPage({FORMATFIELDS, PAGENAME + 1, nullptr}); }

}  // namespace tov
