// tovmkdemo DIR: fills DIR with a demo installation made by our own builders, so the
// installer can be tried without any real TOV files.
#include <cstdio>
#include <filesystem>

#include "demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tovmkdemo DIR\n", stderr);
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    tov::fixtures::writeDemo(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tovmkdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
