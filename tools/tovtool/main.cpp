// tovtool: the installer's work from the command line, for scripts.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tov::tool::Io io{std::cout, std::cerr};
  return tov::tool::run(args, io);
}
