// What both settings pages draw on entry, and how the current field moves.
#include <gtest/gtest.h>

#include "pagetest.h"

namespace tov::test {
namespace {

// One drawn row: the label text, then the value text including its leading blank.
struct Expected {
  const char* label;
  const char* value;  // for the demo block
};

// The 21 run-time rows in field order. Each label is 27 characters, right-aligned, so after the
// three leading blanks it covers columns 4 to 30. The value's blank falls on column 31, so the
// value text starts at column 32, where the editor opens.
const Expected RUNTIME_ROWS[] = {
    {"            Screen colours:", " COLOUR    "},
    {"               Memory type:", " EXTENDED OR VIRTUAL "},
    {"              Display type:", " VGA                "},
    {"              Printer port:", " LPT1 "},
    {"  Memory overhead (Kbytes):", " 64"},
    {"Colour PostScript printing:", " OFF"},
    {"      Default print dither:", " FLOYD UNIDIRECTIONAL "},
    {"    PostScript orientation:", " PORTRAIT "},
    {"         Dither brightness:", " 100"},
    {"           Dither contrast:", " 120"},
    {"           Print filenames:", " ON "},
    {"               Print dates:", " OFF"},
    {"          Print image size:", " ON "},
    {"       Print image colours:", " OFF"},
    {"   Print output resolution:", " OFF"},
    {"             Display gamma:", " 1.05    "},
    {"       File name underbars:", " ON "},
    {"    Prompt for destination:", " OFF"},
    {"   Maximum view resolution:", " 800 X 600   "},
    {"          Application path:", " C:\\TOV\\"},
    {"                 Drive map:", " CDE"},
};

// The 23 format rows, in the same shape and order as FORMATFIELDS.
const Expected FORMAT_ROWS[] = {
    {"           MacPaint header:", " NO "},
    {"       IFF/LBM compression:", " YES"},
    {"               EPS preview:", " YES"},
    {"          TIFF compression:", " LZW LZW NONE    "},
    {"  TIFF greyscale expansion:", " YES"},
    {"    TIFF colour/grey scale:", " COLOUR     "},
    {"      EXE file compression:", " YES"},
    {"             GIF file type:", " GIF89a"},
    {"    True colour TARGA bits:", " 24"},
    {" Print halftone brightness:", " 128"},
    {"   Print halftone contrast:", " -1"},
    {"              JPEG quality:", " 75"},
    {"       JPEG dither on read:", " YES"},
    {"             JPEG read RGB:", " NO "},
    {"   Catalog landscape width:", " 160"},
    {"   Catalog landscape depth:", " 128"},
    {"    Catalog portrait width:", " 128"},
    {"    Catalog portrait depth:", " 160"},
    {"           Dither catalogs:", " COLOUR BAYER    "},
    {"Three-dimensional catalogs:", " YES"},
    {"      Relaxed UUE decoding:", " NO "},
    {"           PNG compression:", " 6"},
    {"              PNG comments:", " YES"},
};

class PageLayout : public testing::TestWithParam<Page> {};

TEST_P(PageLayout, DrawsTitleStatusAndEveryFieldOnEntry) {
  Page page = GetParam();
  Session s;
  THECONFIG = fixtures::demoBlock();
  s.keys.push(key::F10);
  // With F10 as the only key, the single frame is the one taken when F10 is read. That frame shows
  // the page exactly as drawn on entry.
  runPage(page);
  const Frame& f = s.keys.lastFrame();

  std::span<const Expected> rows = page == Page::Runtime ? std::span<const Expected>(RUNTIME_ROWS)
                                                         : std::span<const Expected>(FORMAT_ROWS);
  std::string title =
      page == Page::Runtime ? "RUN TIME DEFAULTS         " : "FORMAT/PROCESS DEFAULTS   ";
  // The version text is padded to 51 columns, the 26-column page title follows, and the whole row
  // is padded to 80.
  EXPECT_EQ(f.row(1), pad(pad("   TOV installer version 7.0", 51) + title));
  EXPECT_EQ(f.row(25), pad("   \x17 to move \x11\xC4\xD9 edits, F10 ends"));
  // Both the title row and the status row use attribute 112 across all 80 columns.
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(f.attr(column, 1), 112);
    ASSERT_EQ(f.attr(column, 25), 112);
  }
  // A field added to a table without a row added here fails this check, before the loop below can
  // index past the rows.
  ASSERT_EQ(rows.size(), pageFields(page).size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int row = int(i) + 2;
    EXPECT_EQ(f.row(row), fieldRow(rows[i].label, rows[i].value)) << "field " << i;
    for (int column = 1; column <= 80; ++column) {
      bool label = column >= 4 && column <= 30;
      // Only the first field's label columns, 4 to 30, are in 112, which marks it as current.
      // Every other cell of a field row is 7, which is the rule currentField depends on.
      int expected = label && i == 0 ? 112 : 7;
      ASSERT_EQ(f.attr(column, row), expected) << "field " << i << " column " << column;
    }
  }
  // Rows below the last field, down to row 24, must be blank.
  for (int row = int(rows.size()) + 2; row < 25; ++row) EXPECT_EQ(f.row(row), pad("")) << row;
  // The cursor stays hidden while the user only moves between fields.
  EXPECT_FALSE(f.cursor.visible);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageLayout, testing::Values(Page::Runtime, Page::Formats),
                         [](const auto& info) { return std::string(pageName(info.param)); });

// Keys pressed one after the other, and the field current after each.
struct MoveCase {
  const char* name;
  std::vector<KEYCODE> keys;
  std::vector<int> current;  // -1 stands for the last field
};

// From the first field, Up wraps to the last field and then to the one before it. From the last
// field, Down wraps to 0 and then to 1. Any key other than the movement keys leaves field 1
// current.
const MoveCase MOVES[] = {
    {"up_from_first_wraps", {key::Up, key::Up}, {-1, -2}},
    {"down_from_last_wraps", {key::End, key::Down, key::Down}, {-1, 0, 1}},
    {"home_and_end", {key::Down, key::Down, key::End, key::Home}, {1, 2, -1, 0}},
    {"other_keys_stay",
     {key::Down, key::F1, 'x', key::Esc, key::PageDown, key::F9, key::Left},
     {1, 1, 1, 1, 1, 1, 1}},
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PageMoves : public testing::TestWithParam<std::tuple<Page, MoveCase>> {};

TEST_P(PageMoves, CurrentFieldFollowsTheKeys) {
  auto [page, c] = GetParam();
  Session s;
  THECONFIG = fixtures::demoBlock();
  CONFIGBLOCK before = THECONFIG;
  for (KEYCODE k : c.keys) s.keys.push(k);
  s.keys.push(key::F10);
  runPage(page);
  int count = int(pageFields(page).size());
  // One frame is taken each time a key is read, F10 included. Frame 0 is taken before any key has
  // acted, and frame i + 1 shows the state after key i.
  ASSERT_EQ(s.keys.frames.size(), c.keys.size() + 1);
  EXPECT_EQ(currentField(s.keys.frames[0], page), 0);
  for (std::size_t i = 0; i < c.current.size(); ++i) {
    // Negative entries count back from the end; on the run-time page, with 21 fields, -1 is field
    // 20 and -2 is field 19.
    int expected = c.current[i] < 0 ? count + c.current[i] : c.current[i];
    EXPECT_EQ(currentField(s.keys.frames[i + 1], page), expected) << "after key " << i;
  }
  // Moving about alone must neither change a byte of the block nor ring the bell.
  EXPECT_EQ(THECONFIG, before);
  EXPECT_EQ(s.keys.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageMoves,
                         testing::Combine(testing::Values(Page::Runtime, Page::Formats),
                                          testing::ValuesIn(MOVES)),
                         [](const auto& info) {
                           // Test names such as runtime_up_from_first_wraps, joining the page name
                           // and the move name.
                           return std::string(pageName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Every visit starts on the first field.
TEST(PageEntry, StartsOnTheFirstFieldEveryTime) {
  Session s;
  THECONFIG = fixtures::demoBlock();
  // The first visit takes End and F10 and ends on the last field. The second visit reads the
  // remaining F10 at once, so the last frame shows that second visit's opening state.
  s.keys.push({key::End, key::F10, key::F10});
  runPage(Page::Formats);
  runPage(Page::Formats);
  EXPECT_EQ(currentField(s.keys.lastFrame(), Page::Formats), 0);
}

}  // namespace
}  // namespace tov::test
