// The demo installation: a TOV.EXE, and the resource files the driver pages use.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"

namespace tov::fixtures {

struct DemoFile {
  std::string name;  // a bare file name
  Bytes bytes;
};

// Every file of the demo installation, with its content.
std::vector<DemoFile> demoFiles();

// Writes demoFiles() into `dir`, which must exist.
void writeDemo(const std::filesystem::path& dir);

}  // namespace tov::fixtures
