// What to do when a program finds no installation where it looks: both programs print it
// after saying which file is missing, so a first try outside an installation leads on.
#pragma once

namespace tov {

// One line of a terminal's 80 columns with the program's name in front.
constexpr const char* WHERETORUN =
    "run where TOV.EXE is, or use -C DIR; 'tovtool demo DIR' makes a demo";

}  // namespace tov
