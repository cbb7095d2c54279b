// TOV.EXE for the tool: its configuration block read and checked as the installer does,
// and written back the same way.
#pragma once
#include <string>

#include "cli.h"
#include "core/config.h"
#include "core/result.h"

namespace tov::tool {

// Reads and checks the block of `name` ("-": standard input, when only reading). With
// `forUpdate`, the file must be writable as the installer requires. On refusal, writes one
// line to io.err and returns false.
bool loadBlock(const std::string& name, bool forUpdate, CONFIGBLOCK& block, Io& io);
// Writes `block` back in place; false (with a line on io.err) when it did not reach the file.
bool saveBlock(const std::string& name, const CONFIGBLOCK& block, Io& io);
// The same without a word: what failed, for a caller that says more.
Status writeBlock(const std::string& name, const CONFIGBLOCK& block);

}  // namespace tov::tool
