// What a driver page shows: the frame, where each entry stands, marks, highlight, keys and
// scrolling through catalogs longer than the page.
#include "driver_test.h"

namespace tov::test {
namespace {

const std::string TITLE = "   TOV installer version 7.0";
const std::string STATUS =
    "   \x17 to move, \x11\xC4\xD9 to select, F9 to abort, F10 to use this selection";

// resize cuts a longer string as well as padding a shorter one with blanks, so the result is
// always exactly width characters.
std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The 32 characters of an entry: its mark, a blank, its name in 30 columns.
std::string entryText(const std::string& name, bool marked) {
  // For example, "None" marked gives the mark byte, a blank, "None" and 26 blanks.
  return padded(std::string(marked ? "\xF0" : " ") + " " + name, 32);
}

std::string nameOf(int i) { return i == 0 ? "None" : "Driver " + std::to_string(i); }

// A kind's page over a catalog of `drivers` drivers named "Driver 1" onwards, nothing
// installed; the keys are pressed and every screen kept.
class Page {
 public:
  // TOV.RES holds only a FONT resource, so no driver is installed and None starts marked.
  Page(const KindCase& k, int drivers, const std::vector<std::string>& names = {})
      : files_(k, {{"FONT", 1, Bytes(10, 1)}}, catalogOf(k, drivers, names)),
        open_(files_.inst.dir.path()) {}
  // F9 is pushed last so the page ends once the given keys are used. Frame 0 is the screen before
  // any key, frame n the one after the n-th key.
  const std::vector<Frame>& run(const KindCase& k, const std::vector<KEYCODE>& keys) {
    for (KEYCODE key : keys) open_.session.keys.push(key);
    open_.session.keys.push(key::F9);
    k.edit();
    return open_.session.keys.frames;
  }
  HeadlessBackend& keys() { return open_.session.keys; }

 private:
  static std::vector<Resource> catalogOf(const KindCase& k, int drivers,
                                         const std::vector<std::string>& names) {
    std::vector<Resource> c;
    // Catalog number i carries the i-th name, so a names vector must hold at least drivers names.
    for (int i = 1; i <= drivers; ++i)
      c.push_back(
          catalogDriver(k, uint32_t(i), names.empty() ? nameOf(i) : names[std::size_t(i - 1)]));
    return c;
  }
  DriverFiles files_;
  OpenDrivers open_;
};

struct Spot {
  int entry, column, row;
};

struct LayoutCase {
  const char* name;
  int kindIndex;
  int drivers;
  int downs;                // Down presses before the screen looked at
  int cursor;               // the entry highlighted then
  std::vector<Spot> at;     // entries and where they must stand
  std::vector<Spot> blank;  // places left empty (entry unused)
};

// Traced with the page sizes. 39 display drivers give entries 0 to 39, twenty per column. 21
// printer drivers fill rows 3 to 24. 40 Downs over 46 display drivers reach the right column, so
// the screen starts at entry 20. 22 Downs over 30 printer drivers start it at 22, and 50 Downs
// over 50 scanner drivers start it at 44.
const LayoutCase LAYOUTS[] = {
    {"display_two_columns",
     0,
     39,
     0,
     0,
     {{0, 4, 3}, {19, 4, 22}, {20, 44, 3}, {39, 44, 22}},
     {{0, 4, 23}, {0, 44, 23}, {0, 4, 24}}},
    {"printer_one_column", 1, 21, 0, 0, {{0, 4, 3}, {20, 4, 23}, {21, 4, 24}}, {{0, 44, 3}}},
    {"scanner_one_column", 2, 21, 0, 0, {{0, 4, 3}, {21, 4, 24}}, {{0, 44, 3}}},
    {"display_scrolled_one_column_on",
     0,
     46,
     40,
     40,
     {{20, 4, 3}, {39, 4, 22}, {40, 44, 3}, {46, 44, 9}},
     {{0, 44, 10}, {0, 44, 22}}},
    {"printer_scrolled_a_page_on",
     1,
     30,
     22,
     22,
     {{22, 4, 3}, {30, 4, 11}},
     {{0, 4, 12}, {0, 4, 24}}},
    {"scanner_scrolled_to_the_last", 2, 50, 50, 50, {{44, 4, 3}, {50, 4, 9}}, {{0, 4, 10}}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, EntriesStandInTheirPlaces) {
  const LayoutCase& c = GetParam();
  const KindCase& k = KINDS[c.kindIndex];
  Page page(k, c.drivers);
  const Frame& f =
      page.run(k, std::vector<KEYCODE>(std::size_t(c.downs), key::Down))[std::size_t(c.downs)];

  EXPECT_EQ(f.row(1), padded(TITLE, 80));
  EXPECT_EQ(f.row(25), padded(STATUS, 80));
  EXPECT_EQ(f.row(2), padded("", 80));
  for (const Spot& s : c.at) {
    EXPECT_EQ(f.text(s.column, s.row, 32), entryText(nameOf(s.entry), s.entry == 0)) << s.entry;
    EXPECT_EQ(f.text(s.column - 3, s.row, 3), "   ") << "nothing left of an entry";
    // The cursor entry carries attribute 112 over all 32 columns, every other entry 7.
    uint8_t attr = s.entry == c.cursor ? 112 : 7;
    for (int col = s.column; col < s.column + 32; ++col)
      ASSERT_EQ(f.attr(col, s.row), attr) << s.entry << " column " << col;
  }
  for (const Spot& s : c.blank) EXPECT_EQ(f.text(s.column, s.row, 32), padded("", 32));
  EXPECT_FALSE(f.cursor.visible);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Layout, testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.name); });

class PageKeys : public ForEachKind {};

TEST_P(PageKeys, UpAndDownWrapAndOnlyEnterMovesTheMark) {
  const KindCase& k = GetParam();
  Page page(k, 3);
  // With three drivers there are entries 0 to 3. Up from None wraps to 3 and Down wraps back to 0.
  // Enter, Esc and 'x' leave the cursor on 1, and two more Downs reach 3. F9 draws nothing, so
  // there are nine screens.
  const std::vector<Frame>& f =
      page.run(k, {key::Up, key::Down, key::Down, key::Enter, key::Esc, 'x', key::Down, key::Down});
  // Reads the highlighted entry from its attribute at column 4, rows 3 to 6.
  auto highlighted = [&](const Frame& frame) {
    for (int i = 0; i <= 3; ++i)
      if (frame.attr(4, 3 + i) == 112) return i;
    return -1;
  };
  ASSERT_EQ(f.size(), 9u);
  std::vector<int> cursor;
  cursor.reserve(f.size());
  for (const Frame& frame : f) cursor.push_back(highlighted(frame));
  EXPECT_EQ(cursor, (std::vector<int>{0, 3, 0, 1, 1, 1, 1, 2, 3}));
  // The mark stays on "None" until Enter on entry 1, then stays there.
  EXPECT_EQ(f[3].text(4, 3, 1), "\xF0");
  // Screen 3 is before Enter. After it the mark is on row 4, entry 1, and on screen 8 it is still
  // there, not on the highlighted entry 3.
  EXPECT_EQ(f[4].text(4, 3, 1), " ");
  EXPECT_EQ(f[4].text(4, 4, 1), "\xF0");
  EXPECT_EQ(f[8].text(4, 4, 1), "\xF0");
  EXPECT_EQ(f[8].text(4, 6, 1), " ");
}

TEST_P(PageKeys, NoneAloneKeepsTheCursor) {
  const KindCase& k = GetParam();
  // An empty catalog lists only None; Up and Down both stay on it, and row 4 stays blank.
  Page page(k, 0);
  const std::vector<Frame>& f = page.run(k, {key::Up, key::Down});
  for (const Frame& frame : f) {
    EXPECT_EQ(frame.text(4, 3, 32), entryText("None", true));
    EXPECT_EQ(frame.attr(4, 3), 112);
    EXPECT_EQ(frame.text(4, 4, 32), padded("", 32));
  }
}

TEST_P(PageKeys, LongestNamesShowInFull) {
  const KindCase& k = GetParam();
  std::string longest(k.nameField - 1, 'W');
  longest.front() = 'A';
  // 'A' and 'Z' at the two ends show that neither end of the name is cut.
  longest.back() = 'Z';
  Page page(k, 1, {longest});
  const std::vector<Frame>& f = page.run(k, {});
  EXPECT_EQ(f[0].text(4, 4, 32), entryText(longest, false));
}

TEST_P(PageKeys, ScrollingWrapsBackToTheTopAndFromTheTopToTheEnd) {
  const KindCase& k = GetParam();
  int capacity = k.installedNumber == 255 ? 40 : 22;
  int drivers = capacity + 5;  // entries 0 .. capacity + 5
  Page page(k, drivers);
  const std::vector<Frame>& f = page.run(k, {key::Up, key::Down});
  // After Up from "None" the last entry shows, highlighted, in the last used slot.
  int rows = k.installedNumber == 255 ? 20 : 22;
  // For display with 45 drivers: top = (2 - 2 + 1) * 20 = 20, slot 25, column 44, row 8. For
  // printer with 27 drivers: top = (1 - 1 + 1) * 22 = 22, slot 5, column 4, row 8.
  int top = (drivers / rows - (capacity / rows) + 1) * rows;
  int slot = drivers - top;
  int column = 4 + 40 * (slot / rows), row = 3 + slot % rows;
  EXPECT_EQ(f[1].text(column, row, 32), entryText(nameOf(drivers), false));
  EXPECT_EQ(f[1].attr(column, row), 112);
  EXPECT_EQ(f[1].text(4, 3, 32), entryText(nameOf(top), false));
  // Down from the last entry brings "None" back to the top left.
  EXPECT_EQ(f[2].text(4, 3, 32), entryText("None", true));
  EXPECT_EQ(f[2].attr(4, 3), 112);
  EXPECT_EQ(f[2].text(4, 4, 32), entryText(nameOf(1), false));
}

INSTANTIATE_TEST_SUITE_P(Drivers, PageKeys, testing::ValuesIn(KINDS), kindName);

TEST(PageStart, AnInstalledDriverBeyondTheFirstScreenIsShownMarked) {
  const KindCase& k = KINDS[0];
  std::vector<Resource> catalog;
  for (int i = 1; i <= 45; ++i) catalog.push_back(catalogDriver(k, uint32_t(i), nameOf(i)));
  // "driver 43" matches "Driver 43" in another case. Entry 43 is on the screen starting at 20, in
  // slot 23, which is column 44, row 6.
  DriverFiles files(k, {{"GRAF", 255, driverOf(k, "driver 43")}}, catalog);
  OpenDrivers open(files.inst.dir.path());
  open.session.keys.push(key::F9);
  k.edit();
  // F9 draws nothing, so the last frame is the first screen the page showed.
  const Frame& f = open.session.keys.lastFrame();
  EXPECT_EQ(f.text(44, 6, 32), entryText("Driver 43", true));
  EXPECT_EQ(f.attr(44, 6), 112);
  EXPECT_EQ(f.text(4, 3, 32), entryText("Driver 20", false));
}

// The long catalog for the list keys: names of five kinds in turn, so that the next name
// with a prefix is a few entries on ("Aurex 1", "Bolt 2", "Cirrus 3", "Delta 4",
// "Delta Pro 5", "Aurex 6", ...).
constexpr int LONGCATALOG = 600;
std::string longName(int i) {
  static const char* const KINDNAMES[] = {"Aurex", "Bolt", "Cirrus", "Delta", "Delta Pro"};
  // (i - 1) % 5 cycles through the five names, so Cirrus stands at 3, 8, 13 and so on.
  return std::string(KINDNAMES[(i - 1) % 5]) + " " + std::to_string(i);
}

// A key, or (key 0) a pause of the user's before the next key.
struct Step {
  KEYCODE key;
  int pauseMillis = 0;
};
constexpr Step PAUSE{0, 1500};

struct ListKeyCase {
  const char* name;
  std::vector<Step> steps;
  int cursor;  // the entry highlighted afterwards
};

// One PageDown moves 40 entries here, so two reach 80 and End then PageUp gives 560. 'c' finds
// Cirrus 3, and again Cirrus 8. "DeLta p" finds Delta Pro 5 whatever the case. "de" still fits
// Delta 4, and no name starts "ac", so the cursor stays on Aurex 1. From 40, 'a' finds Aurex 41.
const ListKeyCase LISTKEYS[] = {
    {"end_goes_to_the_last", {{key::End}}, LONGCATALOG},
    {"home_goes_to_none", {{key::End}, {key::Home}}, 0},
    {"page_down_moves_a_page", {{key::PageDown}, {key::PageDown}}, 80},
    {"page_down_stops_at_the_last", {{key::End}, {key::Up}, {key::PageDown}}, LONGCATALOG},
    {"page_up_moves_a_page", {{key::End}, {key::PageUp}}, LONGCATALOG - 40},
    {"page_up_stops_at_none", {{key::Down}, {key::PageUp}}, 0},
    {"up_still_wraps_round", {{key::Up}}, LONGCATALOG},
    {"a_letter_jumps_to_the_next_name", {{'c'}}, 3},
    {"the_same_letter_again_steps_on", {{'c'}, {'c'}}, 8},
    {"letters_typed_quickly_make_a_prefix", {{'D'}, {'e'}, {'L'}, {'t'}, {'a'}, {' '}, {'p'}}, 5},
    {"a_prefix_may_stay_on_the_entry", {{'d'}, {'e'}}, 4},
    {"a_pause_starts_a_new_prefix", {{'a'}, PAUSE, {'c'}}, 3},
    {"without_the_pause_no_name_fits", {{'a'}, {'c'}}, 1},
    {"the_search_goes_on_from_the_cursor", {{key::PageDown}, {'a'}}, 41},
    {"the_search_wraps_round_to_none", {{key::End}, {'n'}}, 0},
    {"a_blank_alone_and_esc_do_nothing", {{' '}, {key::Esc}, {'x'}}, 0},
};

void PrintTo(const ListKeyCase& c, std::ostream* os) { *os << c.name; }

// The entry highlighted on a display page, by the name it shows, or -1.
int highlightedEntry(const Frame& f, const std::vector<std::string>& names) {
  for (int column : {4, 44})
    for (int row = 3; row <= 22; ++row) {
      if (f.attr(column, row) != 112) continue;
      // The name starts two columns in, after the mark and blank. Trailing blanks are cut, and an
      // all-blank row becomes empty because npos + 1 is 0.
      std::string shown = f.text(column + 2, row, 30);
      shown.erase(shown.find_last_not_of(' ') + 1);
      if (shown == "None") return 0;
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == shown) return int(i) + 1;
    }
  return -1;
}

class ListKeys : public testing::TestWithParam<ListKeyCase> {};

TEST_P(ListKeys, MoveTheHighlightOnALongCatalog) {
  const ListKeyCase& c = GetParam();
  const KindCase& k = KINDS[0];
  std::vector<std::string> names;
  for (int i = 1; i <= LONGCATALOG; ++i) names.push_back(longName(i));
  Page page(k, LONGCATALOG, names);
  // Keys and pauses are queued before run, which adds only the closing F9.
  for (const Step& step : c.steps) {
    if (step.key == 0)
      page.keys().pause(step.pauseMillis);
    else
      page.keys().push(step.key);
  }
  const std::vector<Frame>& f = page.run(k, {});
  EXPECT_EQ(highlightedEntry(f.back(), names), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ListKeys, testing::ValuesIn(LISTKEYS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tov::test
