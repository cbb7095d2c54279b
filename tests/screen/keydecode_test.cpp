// Terminal bytes to KEYCODEs, without a terminal.
#include <gtest/gtest.h>

#include "screen/keydecode.h"

namespace tov::test {
namespace {

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<KEYCODE> keys;
};

class Decode : public testing::TestWithParam<KeyCase> {};

TEST_P(Decode, BytesGiveKeys) { EXPECT_EQ(decodeKeys(GetParam().bytes), GetParam().keys); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, Decode,
    testing::Values(
        KeyCase{"letter", "a", {0x61}},
        KeyCase{"enter_cr", "\r", {key::Enter}},
        KeyCase{"enter_lf", "\n", {key::Enter}},
        KeyCase{"keypad_enter", "\x1bOM", {key::Enter}},
        KeyCase{"backspace_del", "\x7f", {key::Backspace}},
        KeyCase{"backspace_ctrl_h", "\x08", {key::Backspace}},
        KeyCase{"ctrl_c_is_a_key", "\x03", {3}},
        KeyCase{"lone_esc", "\x1b", {key::Esc}},
        KeyCase{"esc_then_letter", "\x1b" "a", {key::Esc, 'a'}},
        KeyCase{"two_escs", "\x1b\x1b", {key::Esc, key::Esc}},
        KeyCase{"f1_ss3", "\x1bOP", {key::F1}},
        KeyCase{"f4_ss3", "\x1bOS", {key::F4}},
        KeyCase{"f1_vt", "\x1b[11~", {key::F1}},
        KeyCase{"f5", "\x1b[15~", {key::F5}},
        KeyCase{"f9", "\x1b[20~", {key::F9}},
        KeyCase{"f10", "\x1b[21~", {key::F10}},
        KeyCase{"f1_linux", "\x1b[[A", {key::F1}},
        KeyCase{"f5_linux", "\x1b[[E", {key::F5}},
        KeyCase{"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::Up, key::Down, key::Right, key::Left}},
        KeyCase{"arrows_application", "\x1bOA\x1bOB", {key::Up, key::Down}},
        KeyCase{"home_end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {key::Home, key::End, key::Home, key::End}},
        KeyCase{"insert_delete", "\x1b[2~\x1b[3~", {key::Insert, key::Delete}},
        KeyCase{"unknown_csi_swallowed", "\x1b[1;5Ax", {'x'}},
        KeyCase{"unfinished_sequence_dropped", "\x1b[1", {}},
        KeyCase{"alpha_utf8", "\xce\xb1", {0xE0}},
        KeyCase{"e_acute_utf8", "\xc3\xa9", {0x82}},
        KeyCase{"box_line_utf8", "\xe2\x94\x80", {0xC4}},
        KeyCase{"unknown_character_ignored", "\xe2\x82\xac" "b", {'b'}},
        KeyCase{"keys_in_a_row", "1\x1b[21~2", {'1', key::F10, '2'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Keys, EscapeWaitsForTheRestOfASequence) {
  KeyDecoder d;
  std::vector<KEYCODE> keys;
  d.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.pending());
  d.feed("[2", keys);
  d.feed("1~", keys);
  EXPECT_EQ(keys, std::vector<KEYCODE>{key::F10});
  EXPECT_FALSE(d.pending());
}

TEST(Keys, SequencesFromTheTerminalDescriptionAreAdded) {
  KeyDecoder d;
  d.addSequence("\x1b[99z", key::F7);
  std::vector<KEYCODE> keys;
  d.feed("\x1b[99z", keys);
  EXPECT_EQ(keys, std::vector<KEYCODE>{key::F7});
}

TEST(Keys, Latin1WithoutUtf8) { EXPECT_EQ(decodeKeys("\xe9", false), std::vector<KEYCODE>{0x82}); }

}  // namespace
}  // namespace tov::test
