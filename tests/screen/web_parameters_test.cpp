// The browser build's terminfo parameter evaluator against ncurses' tparm, which fills the
// same strings in the native build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal_description.h"
#include "screen/web_parameters.h"

namespace tov::test {
namespace {

// Parameterised strings as terminal descriptions write them: the built-in ones, and the
// language's other parts as common entries use them.
std::vector<std::string> parameterised() {
  std::vector<std::string> strings;
  for (const char* name : {"xterm-256color", "ansi"}) {
    TerminalDescription d = builtInDescription(name);
    for (const std::string* s :
         {&d.cursorAddress, &d.cursorForward, &d.foreground, &d.background, &d.cursorStyle})
      if (!s->empty()) strings.push_back(*s);
  }
  strings.insert(strings.end(), {
                                    "\x1bY%p1%' '%+%c%p2%' '%+%c",              // vt52 cup: %c, %'
                                    "\x1b[%i%p1%02d;%p2%03dH",                  // widths
                                    "\x1b[%?%p1%{7}%>%t1;%p1%{8}%-%e%p1%;%dm",  // nested arithmetic
                                    "%p1%{10}%/%{16}%*%p1%{10}%m%+%c",  // BCD, as old terminals
                                    "%p1%PA%p2%Pb%gb%gA%-%d",           // variables
                                    "%?%p1%p2%<%tless%e%p1%p2%=%tsame%emore%;",  // else-if
                                    "%p1%{3}%&%p2%{4}%|%^%d %p1%!%d %p1%~%d",
                                    "%?%p1%p2%A%ta%;%?%p1%p2%O%to%;%%",
                                    "%p1%x %p1%X %p1%o %p1%:-4d|",
                                });
  return strings;
}

TEST(WebParameters, FillEveryStringAsNcursesDoes) {
  for (const std::string& s : parameterised()) {
    for (int a : {0, 1, 7, 8, 15, 16, 42, 79, 255}) {
      for (int b : {0, 1, 24, 79}) {
        EXPECT_EQ(evaluateParameters(s, a, b), fillCapability(s, a, b))
            << "string " << ::testing::PrintToString(s) << " with " << a << ", " << b;
      }
    }
  }
}

TEST(WebParameters, TextParameterAsNcursesFillsIt) {
  TerminalDescription d = builtInDescription("xterm-256color");
  for (const std::string& s : {d.cursorColour, std::string("<%p1%l%d:%p1%s>")})
    for (const char* text : {"#ff0000", "rgb:00/aa/00", ""})
      EXPECT_EQ(evaluateParameters(s, text), fillCapability(s, text)) << s << " with " << text;
}

TEST(WebParameters, MalformedStringsEndWithoutReadingPastThem) {
  for (const char* s : {"%", "%p", "%{12", "%'", "%?%p1%t", "%e", "%p1%p2%;%;%d", "%P", "%g"})
    EXPECT_NO_FATAL_FAILURE((void)evaluateParameters(s, 3, 4)) << s;
  EXPECT_EQ(evaluateParameters("%?%p1%tyes%eno%;", 0), "no");
  EXPECT_EQ(evaluateParameters("x%pz", 0), "xz")
      << "a parameter number out of range is no parameter";
}

}  // namespace
}  // namespace tov::test
