// The status line: ERR and WAIT.
#include <gtest/gtest.h>

#include "core/texts.h"
#include "harness.h"
#include "screen/status.h"

namespace tov::test {
namespace {

// ERR writes the message on row 25 in attribute 112, rings the bell once, waits for a key and
// returns it.
TEST(Status, ErrShowsTheMessageBeepsOnceAndReturnsTheNextKey) {
  Session s;
  s.keys.push('q');
  EXPECT_EQ(ERR(IMSG20), 'q');
  const Frame& f = s.keys.lastFrame();
  EXPECT_EQ(f.row(25),
            std::string(" Error writing new resource to TOV.RES") + std::string(42, ' '));
  for (int column = 1; column <= 80; ++column) ASSERT_EQ(f.attr(column, 25), 112) << column;
  EXPECT_EQ(s.keys.bells, 1);
  EXPECT_EQ(s.keys.out, "\a");
}

TEST(Status, WaitShowsTheNoteAndReturnsAtOnce) {
  Session s;
  // WAIT draws its note and returns without reading a key, so no frame is recorded.
  WAIT();
  Frame f = snapshot();
  EXPECT_EQ(f.text(1, 25, 10), " Wait...  ");
  EXPECT_EQ(f.attr(80, 25), 112);
  EXPECT_TRUE(s.keys.frames.empty());
}

}  // namespace
}  // namespace tov::test
