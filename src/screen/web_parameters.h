// terminfo's parameter language evaluated without ncurses, for the browser build: integer
// parameters, the stack, the variables, arithmetic, comparisons, %? %t %e %; and printf's
// number formats.
#pragma once
#include <string>

namespace tov {

std::string evaluateParameters(const std::string& capability, int a, int b = 0);

}  // namespace tov
