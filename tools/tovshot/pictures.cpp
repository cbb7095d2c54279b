/*
 * Lists the README pictures as key scripts and captures each one by running the installer
 * headlessly over a demo installation in a temporary directory. capture queues keysBefore and then
 * keysAfter on one HeadlessBackend. The frame at index keysBefore.size() is the screen waiting for
 * the first key of keysAfter. A capture is accepted only when the installer ends exactly as the
 * queue runs empty.
 */
#include "pictures.h"

#include <filesystem>

#include "demo.h"
#include "run/run.h"
#include "scratch.h"
#include "screen/backend.h"

namespace tov::shot {
namespace {

using namespace key;

// Leaves a page with F10, then the installer with F9 (nothing is written).
const std::vector<KEYCODE> LEAVEPAGE = {F10, F9};

// Takes `a` by value, extends that copy and returns it. For example, concat({F9}, LEAVEPAGE) gives
// F9, F10, F9.
std::vector<KEYCODE> concat(std::vector<KEYCODE> a, const std::vector<KEYCODE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

const std::vector<Picture>& readmePictures() {
  static const std::vector<Picture> pictures = {
      {"menu.png", {}, {F9}},
      {"runtime.png", {F1, Down, Down, Down, Down, Down}, LEAVEPAGE},
      // F5 and F4 turn the samples away from the stored colours; F9 then keeps those.
      {"colours.png", {F1, F1, F5, F4}, concat({F9}, LEAVEPAGE)},
      {"linedit.png", {F1, Down, Down, Down, Down, Enter}, concat({Enter}, LEAVEPAGE)},
      {"formats.png", {F2}, LEAVEPAGE},
      {"display.png", {F3}, LEAVEPAGE},
      {"printers.png", {F4}, LEAVEPAGE},
  };
  return pictures;
}

std::optional<Frame> capture(const Picture& picture, std::string& error) {
  HeadlessBackend keys;
  keys.keys.assign(picture.keysBefore.begin(), picture.keysBefore.end());
  keys.keys.insert(keys.keys.end(), picture.keysAfter.begin(), picture.keysAfter.end());
  bool ranOut = false;
  try {
    fixtures::TempDir dir("tovshot");
    fixtures::writeDemo(dir.path());
    ranOut = fixtures::runHeadless(dir.path(), keys).ranOutOfKeys;
    resetRun();
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  // Running out of keys and keys left over are two separate failures, and each gets its own
  // message.
  if (ranOut || !keys.keys.empty()) {
    error = ranOut ? "the installer asked for more keys than the script has"
                   : "the installer ended before the script did";
    return std::nullopt;
  }
  // For example, keysBefore {F2} has size 1, so at least two frames are needed and frames[1] is
  // the page F2 opened.
  if (keys.frames.size() <= picture.keysBefore.size()) {
    error = "the installer asked for fewer keys than the script has";
    return std::nullopt;
  }
  return keys.frames[picture.keysBefore.size()];
}

}  // namespace tov::shot
