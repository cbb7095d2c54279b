// The demo installation: a TOV.EXE, and the resource files the driver pages use.
#pragma once
#include <filesystem>

namespace tov::fixtures {

void writeDemo(const std::filesystem::path& dir);

}  // namespace tov::fixtures
