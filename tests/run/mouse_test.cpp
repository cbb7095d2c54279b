// The mouse, end to end through the real run: clicks and the wheel on the menu, the
// settings pages, the colour box and a driver page, and the function keys that the status
// line names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo.h"
#include "harness.h"
#include "screen/status.h"

namespace tov::test {
namespace {

// The demo installation, run with the keys and clicks queued on `keys`.
struct MouseRun {
  TempDir dir;
  HeadlessBackend keys;
  MouseRun() { fixtures::writeDemo(dir.path()); }
  RunResult run() { return runInstaller(dir.path(), keys); }
};

bool showsPage(const Frame& f, const char* name) {
  return f.row(1).find(name) != std::string::npos;
}

// The first row from 3 to 24 whose cell at `column` is highlighted, or 0.
int highlightedRow(const Frame& f, int column = 4) {
  for (int row = 2; row <= 24; ++row)
    if (f.attr(column, row) == 112) return row;
  return 0;
}

TEST(Mouse, AMenuLineIsHighlightedByAClickAndOpenedByASecondOrByEnter) {
  MouseRun m;
  m.keys.click(15, 10);  // "RUN TIME DEFAULTS": highlighted
  m.keys.click(20, 10);  // again: opened
  m.keys.push(key::F10);
  m.keys.click(15, 11);  // "FORMAT/PROCESS DEFAULTS": highlighted
  m.keys.push(key::Enter);
  m.keys.push({key::F10, key::F9});
  RunResult r = m.run();
  ASSERT_EQ(r.frames.size(), 7u);
  EXPECT_EQ(r.frames[1].attr(4, 10), 112);
  EXPECT_EQ(r.frames[1].attr(30, 10), 112);
  EXPECT_EQ(std::pair(r.frames[1].cursor.highlightColumn, r.frames[1].cursor.highlightRow),
            std::pair(4, 10));
  EXPECT_TRUE(showsPage(r.frames[2], "RUN TIME DEFAULTS"));
  EXPECT_EQ(r.frames[3].attr(4, 10), 15) << "a fresh menu has no highlight";
  EXPECT_TRUE(showsPage(r.frames[5], "FORMAT/PROCESS DEFAULTS"));
  EXPECT_EQ(r.out, "Aborted\r\n");
}

TEST(Mouse, AClickOnAMenuLabelIsItsKeyAndOtherButtonsAndReleasesAreNothing) {
  MouseRun m;
  m.keys.click(5, 11, 2);  // right button
  m.keys.release(5, 11);
  m.keys.click(60, 11);  // beside the line
  m.keys.click(5, 11);   // " F2: "
  m.keys.push({key::F10, key::F9});
  RunResult r = m.run();
  const Frame& opened = r.frames[r.frames.size() - 2];
  EXPECT_TRUE(showsPage(opened, "FORMAT/PROCESS DEFAULTS"));
  for (std::size_t i = 0; i + 2 < r.frames.size(); ++i)
    EXPECT_FALSE(showsPage(r.frames[i], "FORMAT/PROCESS DEFAULTS")) << i;
}

TEST(Mouse, AClickOnAFieldMakesItCurrentAndASecondClickActsAsEnter) {
  MouseRun m;
  m.keys.push(key::F1);
  m.keys.click(30, 5);  // "Printer port:"
  m.keys.click(10, 5);  // again: steps the port
  m.keys.click(30, 1);  // the title row: nothing
  m.keys.push({key::F10, key::F9});
  RunResult r = m.run();
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_EQ(highlightedRow(r.frames[2]), 5);
  EXPECT_EQ(r.frames[2].text(31, 5, 6), " LPT1 ");
  EXPECT_EQ(r.frames[3].text(31, 5, 6), " LPT2 ");
  EXPECT_EQ(highlightedRow(r.frames[4]), 5);
}

TEST(Mouse, TheWheelStepsBetweenFieldsAndStopsAtTheEnds) {
  MouseRun m;
  m.keys.push(key::F1);
  m.keys.wheel(false);
  m.keys.wheel(false);
  for (int i = 0; i < 5; ++i) m.keys.wheel(true);
  m.keys.push(key::End);
  m.keys.wheel(false);
  m.keys.push({key::F10, key::F9});
  RunResult r = m.run();
  std::vector<int> rows;
  for (std::size_t i = 1; i + 1 < r.frames.size(); ++i) rows.push_back(highlightedRow(r.frames[i]));
  EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 3, 2, 2, 2, 2, 22, 22}));
}

TEST(Mouse, AClickOnADriverSelectsItAndTheWheelMovesTheHighlight) {
  MouseRun m;
  m.keys.push({key::F3, key::Home});
  m.keys.click(20, 5);  // entry 2
  m.keys.wheel(false);
  m.keys.wheel(true);
  m.keys.wheel(true);
  m.keys.wheel(true);
  m.keys.wheel(true);
  m.keys.push({key::F9, key::F9});
  RunResult r = m.run();
  const Frame& clicked = r.frames[3];
  EXPECT_EQ(clicked.text(4, 5, 1), "\xF0");
  EXPECT_EQ(highlightedRow(clicked), 5);
  std::vector<int> rows;
  for (std::size_t i = 3; i <= 8; ++i) rows.push_back(highlightedRow(r.frames[i]));
  EXPECT_EQ(rows, (std::vector<int>{5, 6, 5, 4, 3, 3}));
  EXPECT_EQ(r.frames[8].text(4, 5, 1), "\xF0") << "the wheel never moves the mark";
}

TEST(Mouse, TheFunctionKeysTheStatusLineNamesAreClickable) {
  MouseRun m;
  m.keys.push({key::F3, key::Home});
  m.keys.click(6, 4);    // entry 1
  m.keys.click(60, 25);  // "F10 to use this selection": installs it
  m.keys.push(key::F3);  // the page again: entry 1 is the installed driver now
  m.keys.click(45, 25);  // "F9 to abort"
  m.keys.push(key::F1);
  m.keys.click(8, 25);   // "to move": no key
  m.keys.click(30, 25);  // "F10 ends"
  m.keys.push(key::F9);
  RunResult r = m.run();
  ASSERT_EQ(r.frames.size(), 10u);
  EXPECT_EQ(r.frames[4].attr(4, 10), 15) << "installed, back at the menu";
  EXPECT_EQ(r.frames[5].text(4, 4, 1), "\xF0");
  EXPECT_EQ(highlightedRow(r.frames[5]), 4);
  EXPECT_EQ(r.frames[6].attr(4, 10), 15) << "aborted, back at the menu";
  EXPECT_TRUE(showsPage(r.frames[8], "RUN TIME DEFAULTS"));
  EXPECT_EQ(r.frames[9].attr(4, 10), 15) << "back at the menu";
}

TEST(Mouse, AClickOnALineOfTheColourBoxIsTheKeyItNames) {
  MouseRun m;
  m.keys.push({key::F1, key::F1});
  m.keys.click(30, 13);  // "F1 to change the normal colour"
  m.keys.click(30, 18);  // "F9 to abandon colours"
  m.keys.push({key::F10, key::F9});
  RunResult r = m.run();
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_NE(r.frames[3].attr(17, 6), r.frames[2].attr(17, 6));
  EXPECT_EQ(r.frames[4].text(15, 5, 1), " ") << "the box is gone";
}

// The finder on its own: parts between commas, one key a part (all of the part stands for
// it) or several (only their names do); "F11", "F0", "F1x" and "xF1" name no key.
TEST(Mouse, FunctionKeysAreFoundInTheTextOnScreen) {
  Session s;
  struct Case {
    std::string text;
    int column;
    KEYCODE key;
  };
  const std::string status =
      "   \x17 to move, \x11\xC4\xD9 to select, F9 to abort, F10 to use this selection";
  const Case cases[] = {
      {status, 34, key::F9},
      {status, 40, key::F9},
      {status, 41, 0},
      {status, 42, 0},
      {status, 43, key::F10},
      {status, 67, key::F10},
      {status, 68, 0},
      {status, 5, 0},
      {"F1 or F2 to choose", 2, key::F1},
      {"F1 or F2 to choose", 7, key::F2},
      {"F1 or F2 to choose", 10, 0},
      {"F11 F0 F1x xF1 F1", 2, key::F1},
      {"F11 F0 F1x xF1 F1 F2", 2, 0},
      {"F11 F0 F1x xF1 F1 F2", 6, 0},
      {"F11 F0 F1x xF1 F1 F2", 9, 0},
      {"F11 F0 F1x xF1 F1 F2", 13, 0},
      {"F11 F0 F1x xF1 F1 F2", 17, key::F1},
      {"F11 F0 F1x xF1 F1 F2", 19, key::F2},
  };
  for (const Case& c : cases) {
    setAttribute(112);
    moveTo(1, 25);
    clearToEol();
    writeText(c.text);
    EXPECT_EQ(functionKeyAt(c.column, 25), c.key) << c.text << " at " << c.column;
  }
}

}  // namespace
}  // namespace tov::test
