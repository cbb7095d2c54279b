// The README's pictures of the installer: for each, the keys that lead to the screen it
// shows and the keys that then leave the installer.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/keys.h"

namespace tov::shot {

struct Picture {
  std::string file;
  std::vector<KEYCODE> keysBefore;  // the picture is the screen that waits for the next key
  std::vector<KEYCODE> keysAfter;   // out of the page and out of the installer, unsaved
};

const std::vector<Picture>& readmePictures();

// Runs the installer over a fresh demo installation in a temporary directory and returns
// the frame shown when it asks for the first of `keysAfter`. Fails, saying why in `error`,
// unless the run used every key and ended.
std::optional<Frame> capture(const Picture& picture, std::string& error);

}  // namespace tov::shot
