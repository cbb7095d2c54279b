// A display driver installed through the real terminal, on the demo installation.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/bytes.h"
#include "core/config.h"
#include "demo.h"
#include "harness.h"
#include "tmux_driver.h"

namespace tov::test {
namespace {

using fixtures::Bytes;
using fixtures::Resource;

constexpr const char* PAGESTATUS = "to use this selection";

TEST(DriversEndToEnd, DisplayDriverIsInstalledAndTheBlockSaysSuperVGA) {
  TempDir dir;
  fixtures::writeDemo(dir.path());
  Tmux t(dir.path(), installerThenExit());
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();

  t.send({"F3"});
  ASSERT_TRUE(t.waitFor(PAGESTATUS)) << t.capture();
  std::vector<std::string> rows = t.lines();
  ASSERT_GE(rows.size(), 25u);
  // The installed "kestrel prism 16" matches its catalog entry, 42, beyond the first 40:
  // the page shows entries 20 onwards, entry 42 in the second column, third row.
  EXPECT_EQ(trimmed(rows[2]), "     Elmira TrueHue 24                       Jorvik TrueHue 24");
  EXPECT_EQ(trimmed(rows[4]), "     Fenwick Prism 16                      \u2261 Kestrel Prism 16");
  EXPECT_EQ(
      trimmed(rows[24]),
      "   \u21a8 to move, \u25c4\u2500\u2518 to select, F9 to abort, F10 to use this selection");
  std::vector<std::string> coloured = t.lines(true);
  EXPECT_NE(coloured[4].find("\x1b[30m\x1b[47m\u2261 Kestrel Prism 16"), std::string::npos)
      << "the cursor entry is black on light grey: " << coloured[4];

  t.send({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("\u2261 Kestrel Onyx Pro")) << t.capture();
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("Select an installation page")) << t.capture();
  t.send({"F10"});
  ASSERT_TRUE(t.waitFor("[exit 0]")) << t.capture();
  EXPECT_NE(t.capture().find("TOV.EXE updated."), std::string::npos);

  // The catalog's "Kestrel Onyx Pro" is now the last resource of TOV.RES, as GRAF 255,
  // byte for byte; the driver that was installed is gone, everything else stays.
  std::vector<Resource> catalog =
      fixtures::parseResourceFile(fixtures::readFile(dir / "TOVDRV.RES"));
  auto chosen = std::find_if(catalog.begin(), catalog.end(), [](const Resource& r) {
    return r.type == "GRAF" && r.number == 100 + 42;
  });
  ASSERT_NE(chosen, catalog.end());
  std::vector<Resource> installed =
      fixtures::parseResourceFile(fixtures::readFile(dir / "TOV.RES"));
  ASSERT_EQ(installed.size(), 7u);
  EXPECT_EQ(installed.back(), (Resource{"GRAF", 255, chosen->data}));
  EXPECT_EQ(std::count_if(installed.begin(), installed.end(),
                          [](const Resource& r) { return r.type == "GRAF" && r.number == 255; }),
            1);

  Bytes exe = fixtures::readFile(dir / "TOV.EXE");
  ASSERT_GE(exe.size(), std::size_t(BLOCKOFFSET) + BLOCKSIZE);
  EXPECT_EQ(getLe16(&exe[std::size_t(BLOCKOFFSET) + cfg::DISPLAYTYPE]), 255);
}

}  // namespace
}  // namespace tov::test
