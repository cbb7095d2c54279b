// Whatever the user does on the settings pages, the bytes and bits that no field owns
// leave exactly as they came, and a visit without changes saves the block unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/bytes.h"
#include "pagetest.h"

namespace tov::test {
namespace {

// clang-format off
const KEYCODE KEYPOOL[] = {
    key::Up, key::Down, key::Down, key::Home, key::End, key::Enter, key::Enter, key::Enter,
    key::F1, key::F2, key::F3, key::F4, key::F5, key::F9, key::F10, key::Esc, key::Backspace,
    key::Delete, key::Insert, key::Left, key::Right, '0', '1', '2', '5', '9', '-', '.', 'a',
    'z', '\\', ' ', 0xE0};
// clang-format on

CONFIGBLOCK randomBlock(std::mt19937& random) {
  CONFIGBLOCK block;
  for (auto& byte : block) byte = uint8_t(random());
  return block;
}

TEST(Preservation, RandomKeysNeverTouchBitsNoFieldOwns) {
  const CONFIGBLOCK owned = layoutOwnedBits();
  std::mt19937 random(20240607);
  for (int round = 0; round < 300; ++round) {
    Session s;
    CONFIGBLOCK before = randomBlock(random);
    if (round % 4 == 0) before[cfg::APPPATH] = 0;  // filled from the current directory
    THECONFIG = before;
    for (int i = 0; i < 120; ++i) s.keys.push(KEYPOOL[random() % std::size(KEYPOOL)]);
    Page page = round % 2 == 0 ? Page::Runtime : Page::Formats;
    while (!s.keys.keys.empty()) {
      try {
        runPage(page);
      } catch (const KeyScriptExhausted&) {
      }
      page = page == Page::Runtime ? Page::Formats : Page::Runtime;
    }
    for (std::size_t i = 0; i < BLOCKSIZE; ++i)
      ASSERT_EQ((THECONFIG[i] ^ before[i]) & ~owned[i], 0) << "round " << round << ", byte " << i;
  }
}

// Visits that look and move but change nothing, then F10 at the menu.
TEST(Preservation, SaveWithoutChangesWritesTheSameBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    Installation inst;
    CONFIGBLOCK block = randomBlock(random);
    std::memcpy(&block[0], "TOV", 3);
    putLe16(&block[cfg::VERSIONMAJOR], VERSIONMAJOR);
    putLe16(&block[cfg::VERSIONMINOR], VERSIONMINOR);
    putLe16(&block[cfg::VERSIONREVISION], VERSIONREVISION);
    if (block[cfg::APPPATH] == 0) block[cfg::APPPATH] = 'C';
    fixtures::Bytes original = fixtures::makeExecutable(block);
    fixtures::writeFile(inst.exe(), original);

    RunResult r =
        runInstaller(inst.dir.path(), {key::F1, key::Down, key::End, key::Up, key::Home, key::F1,
                                       key::F3, key::F5, key::F9, key::F10, key::F2, key::End,
                                       key::Down, key::F1, key::Up, key::F10, key::F10});
    ASSERT_FALSE(r.ranOutOfKeys);
    // Control bytes in a random path ring the bell when shown, as on the console.
    EXPECT_TRUE(r.out.ends_with("TOV.EXE updated.\r\n")) << r.out;
    EXPECT_EQ(inst.exeBytes(), original) << "round " << round;
  }
}

}  // namespace
}  // namespace tov::test
