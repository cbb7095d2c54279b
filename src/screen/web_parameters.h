// terminfo's parameter language evaluated without ncurses, for the browser build: integer
// parameters or one text, the stack, the variables, arithmetic, comparisons, %? %t %e %;
// and printf's number formats.
#pragma once
#include <string>

namespace tov {

std::string evaluateParameters(const std::string& capability, int a, int b = 0);
// With one text parameter: %p1 pushes it, %s writes it, %l pushes its length.
std::string evaluateParameters(const std::string& capability, const char* text);

}  // namespace tov
