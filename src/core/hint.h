// What to do when a program finds no installation where it looks: both programs print it
// after saying which file is missing, so a first try outside an installation leads on.
#pragma once

namespace tov {

constexpr const char* WHERETORUN =
    "run it in the directory that holds TOV.EXE, name that directory with -C DIR, or make a "
    "demo installation with 'tovtool demo DIR'";

}  // namespace tov
