// Terminal bytes to KEYCODEs, without a terminal.
#include <gtest/gtest.h>

#include "harness.h"
#include "screen/keydecode.h"

namespace tov::test {
namespace {

// Bytes as the terminal's reads bring them; PAUSE stands for a wait that passes without a
// byte (the escape delay, or the grace after it).
const std::string PAUSE = "<pause>";

struct KeyCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<KEYCODE> keys;
};

std::vector<KEYCODE> decodeReads(const std::vector<std::string>& reads) {
  KeyDecoder d;
  std::vector<KEYCODE> keys;
  for (const std::string& r : reads) {
    if (r == PAUSE)
      d.expire(keys);
    else
      d.feed(r, keys);
  }
  while (d.waiting() != KeyDecoder::Wait::None) d.expire(keys);
  return keys;
}

class Decode : public testing::TestWithParam<KeyCase> {};

TEST_P(Decode, BytesGiveKeys) { EXPECT_EQ(decodeReads(GetParam().reads), GetParam().keys); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, Decode,
    testing::Values(
        KeyCase{"letter", {"a"}, {0x61}},
        KeyCase{"enter_cr", {"\r"}, {key::Enter}},
        KeyCase{"enter_lf", {"\n"}, {key::Enter}},
        KeyCase{"keypad_enter", {"\x1bOM"}, {key::Enter}},
        KeyCase{"backspace_del", {"\x7f"}, {key::Backspace}},
        KeyCase{"backspace_ctrl_h", {"\x08"}, {key::Backspace}},
        KeyCase{"ctrl_c_is_a_key", {"\x03"}, {3}},
        KeyCase{"lone_esc", {"\x1b"}, {key::Esc}},
        KeyCase{"esc_then_letter", {"\x1b" "a"}, {key::Esc, 'a'}},
        KeyCase{"two_escs", {"\x1b\x1b"}, {key::Esc, key::Esc}},
        KeyCase{"esc_then_ctrl_c", {"\x1b\x03"}, {key::Esc, 3}},
        KeyCase{"f1_ss3", {"\x1bOP"}, {key::F1}},
        KeyCase{"f4_ss3", {"\x1bOS"}, {key::F4}},
        KeyCase{"f1_vt", {"\x1b[11~"}, {key::F1}},
        KeyCase{"f5", {"\x1b[15~"}, {key::F5}},
        KeyCase{"f9", {"\x1b[20~"}, {key::F9}},
        KeyCase{"f10", {"\x1b[21~"}, {key::F10}},
        KeyCase{"f1_linux", {"\x1b[[A"}, {key::F1}},
        KeyCase{"f5_linux", {"\x1b[[E"}, {key::F5}},
        KeyCase{"f5_f10_vt100", {"\x1bOt\x1bOx"}, {key::F5, key::F10}},
        KeyCase{"esc_digit_is_a_function_key", {"\x1b" "1\x1b" "5\x1b" "9"}, {key::F1, key::F5, key::F9}},
        KeyCase{"esc_zero_is_f10", {"\x1b" "0"}, {key::F10}},
        KeyCase{"esc_then_digit_after_the_delay", {"\x1b", PAUSE, "1"}, {key::Esc, '1'}},
        KeyCase{"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {key::Up, key::Down, key::Right, key::Left}},
        KeyCase{"arrows_application", {"\x1bOA\x1bOB"}, {key::Up, key::Down}},
        KeyCase{"home_end", {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
                {key::Home, key::End, key::Home, key::End, key::Home, key::End}},
        KeyCase{"insert_delete", {"\x1b[2~\x1b[3~"}, {key::Insert, key::Delete}},
        KeyCase{"insert_delete_st", {"\x1b[4h\x1b[P"}, {key::Insert, key::Delete}},
        KeyCase{"insert_ansi", {"\x1b[L"}, {key::Insert}},
        KeyCase{"unknown_csi_swallowed", {"\x1b[1;5Ax"}, {'x'}},
        KeyCase{"unfinished_sequence_dropped", {"\x1b[1"}, {}},
        KeyCase{"esc_ends_an_unfinished_sequence", {"\x1b[1\x1b[A"}, {key::Up}},
        KeyCase{"arrow_split_in_the_middle", {"\x1b[", "D"}, {key::Left}},
        KeyCase{"arrow_split_in_the_middle_after_a_pause", {"\x1b[", PAUSE, "D"}, {'D'}},
        KeyCase{"arrow_split_after_its_esc", {"\x1b", PAUSE, "[D"}, {key::Esc, key::Left}},
        KeyCase{"f10_split_after_its_esc", {"\x1b", PAUSE, "[21~x"}, {key::Esc, key::F10, 'x'}},
        KeyCase{"typed_bracket_after_esc_is_text", {"\x1b", PAUSE, "[", "D"}, {key::Esc, '[', 'D'}},
        KeyCase{"typed_o_after_esc_is_text", {"\x1b", PAUSE, "O"}, {key::Esc, 'O'}},
        KeyCase{"rest_after_the_grace_is_text", {"\x1b", PAUSE, PAUSE, "[D"}, {key::Esc, '[', 'D'}},
        KeyCase{"alpha_utf8", {"\xce\xb1"}, {0xE0}},
        KeyCase{"e_acute_utf8", {"\xc3\xa9"}, {0x82}},
        KeyCase{"box_line_utf8", {"\xe2\x94\x80"}, {0xC4}},
        KeyCase{"character_split_across_reads", {"\xe2\x94", "\x80"}, {0xC4}},
        KeyCase{"unknown_character_ignored", {"\xe2\x82\xac" "b"}, {'b'}},
        KeyCase{"keys_in_a_row", {"1\x1b[21~2"}, {'1', key::F10, '2'}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Keys, EscapeWaitsForTheRestOfASequence) {
  KeyDecoder d;
  std::vector<KEYCODE> keys;
  d.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(d.waiting(), KeyDecoder::Wait::EscapeDelay);
  d.feed("[2", keys);
  EXPECT_EQ(d.waiting(), KeyDecoder::Wait::Grace) << "half a sequence waits longer";
  d.feed("1~", keys);
  EXPECT_EQ(keys, std::vector<KEYCODE>{key::F10});
  EXPECT_EQ(d.waiting(), KeyDecoder::Wait::None);
  EXPECT_FALSE(d.sawSplitKey());
}

TEST(Keys, AKeySplitAfterItsEscTellsOfASlowLink) {
  KeyDecoder d;
  std::vector<KEYCODE> keys;
  d.feed("\x1b", keys);
  d.expire(keys);
  EXPECT_EQ(d.waiting(), KeyDecoder::Wait::Grace);
  d.feed("[B", keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{key::Esc, key::Down}));
  EXPECT_TRUE(d.sawSplitKey());
}

TEST(Keys, AnEndlessSequenceIsDroppedAndHoldsNoMemory) {
  KeyDecoder d;
  std::vector<KEYCODE> keys;
  d.feed("\x1b[", keys);
  std::string digits(1 << 20, '1');
  d.feed(digits, keys);
  EXPECT_LE(d.heldBytes(), KeyDecoder::MAXSEQUENCE);
  d.feed(digits + "~x\x1b[A", keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{'x', key::Up})) << "none of the digits is typed";
}

TEST(Keys, TheTerminalsOwnSequencesComeFirst) {
  KeyDecoder d;
  d.addSequence("\x1b[99z", key::F7);
  d.addSequence("\x1b[11~", key::F6);  // where the description says otherwise, it wins
  std::vector<KEYCODE> keys;
  d.feed("\x1b[99z\x1b[11~", keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{key::F7, key::F6}));
}

TEST(Keys, Latin1WithoutUtf8) { EXPECT_EQ(decodeKeys("\xe9", false), std::vector<KEYCODE>{0x82}); }

// Esc, then a digit as the next key, is that digit's function key wherever keys are not
// text being typed; in the line editor they stay Esc (clear) and the digit.
TEST(Keys, EscThenDigitIsAFunctionKeyExceptWhileTyping) {
  Session s;
  s.keys.push({key::Esc, '1', key::Esc, '0', key::Esc, 'x', '2', key::Esc, '9'});
  std::vector<KEYCODE> got;
  got.reserve(7);
  for (int i = 0; i < 7; ++i) got.push_back(GETKEY());
  EXPECT_EQ(got, (std::vector<KEYCODE>{key::Esc, key::F1, key::Esc, key::F10, key::Esc, 'x', '2'}));
  TextEntry typing;
  EXPECT_EQ(GETKEY(), key::Esc);
  EXPECT_EQ(GETKEY(), '9');
}

// The same pair in one read (Alt and a digit) is taken alike: in text being typed, the
// Esc key and the digit, never a function key that the line editor would drop.
TEST(Keys, EscAndADigitInOneReadStayTextWhileTyping) {
  KeyDecoder d;
  d.setTyping(true);
  std::vector<KEYCODE> keys;
  d.feed(
      "\x1b"
      "1\x1b"
      "0",
      keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{key::Esc, '1', key::Esc, '0'}));
  d.setTyping(false);
  d.feed(
      "\x1b"
      "1",
      keys);
  EXPECT_EQ(keys.back(), key::F1);
}

// Alt and a digit in xterm's default 8-bit meta form: the digit with its top bit set, as
// UTF-8 (U+00B0 to U+00B9) or as the raw byte in other locales. Only in xterm: elsewhere
// those characters are typed as themselves.
struct MetaCase {
  const char* name;
  std::string bytes;
  bool utf8, typing;
  std::vector<KEYCODE> keys;
  bool xterm = true;
};

class MetaDigits : public testing::TestWithParam<MetaCase> {};

TEST_P(MetaDigits, AreFunctionKeysOutsideTheLineEditor) {
  const MetaCase& c = GetParam();
  KeyDecoder d;
  d.setUtf8(c.utf8);
  d.setTyping(c.typing);
  d.setEightBitMeta(c.xterm);
  std::vector<KEYCODE> keys;
  d.feed(c.bytes, keys);
  d.expire(keys);
  EXPECT_EQ(keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MetaDigits,
    testing::Values(MetaCase{"utf8_one", "\xc2\xb1", true, false, {key::F1}},
                    MetaCase{
                        "utf8_zero_nine", "\xc2\xb0\xc2\xb9", true, false, {key::F10, key::F9}},
                    MetaCase{"byte_one", "\xb1", false, false, {key::F1}},
                    MetaCase{"byte_zero", "\xb0", false, false, {key::F10}},
                    // In the line editor the character is typed, as code page 437 has it.
                    MetaCase{"utf8_typed", "\xc2\xb1", true, true, {0xF1}},
                    MetaCase{"byte_typed", "\xb0", false, true, {0xF8}},
                    // Neighbours are characters, not keys.
                    MetaCase{"utf8_neighbour", "\xc2\xba", true, false, {0xA7}},
                    MetaCase{"not_xterm", "\xc2\xb0", true, false, {0xF8}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Bracketed paste: the text is typed into the line editor, its line ends and other controls
// left out; outside the editor nothing of it acts as a key; a paste never closed ends when
// the terminal falls silent.
struct PasteCase {
  const char* name;
  std::string bytes;
  bool typing;
  std::vector<KEYCODE> keys;
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, TypesTextInTheLineEditorOnly) {
  const PasteCase& c = GetParam();
  KeyDecoder d;
  d.setTyping(c.typing);
  std::vector<KEYCODE> keys;
  // One byte a read, as a slow link would bring it, must give the same keys.
  for (char b : c.bytes) d.feed(std::string_view(&b, 1), keys);
  while (d.pending()) d.expire(keys);
  EXPECT_EQ(keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Paste,
    testing::Values(
        PasteCase{"lines", "\x1b[200~12\r\n3\n\x1b[201~\r", true, {'1', '2', '3', key::Enter}},
        PasteCase{
            "controls_and_escapes", "\x1b[200~a\tb\x1b[Ac\x7f\x1b[201~", true, {'a', 'b', 'c'}},
        PasteCase{"unicode", "\x1b[200~\xce\xb1\xc2\xb1\x1b[201~", true, {0xE0, 0xF1}},
        PasteCase{"outside",
                  "\x1b[200~q\r\x1b"
                  "0\x1b[201~\x1bOP",
                  false,
                  {key::F1}},
        PasteCase{"never_closed", "\x1b[200~ab", true, {'a', 'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paste, KeysAfterAnUnclosedPasteAreKeysAgain) {
  KeyDecoder d;
  d.setTyping(true);
  std::vector<KEYCODE> keys;
  d.feed("\x1b[200~ab", keys);
  d.expire(keys);
  d.feed("\r", keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{'a', 'b', key::Enter}));
}

// The answer to the cursor style question is read, never typed; without a question the
// same bytes are keys as ever.
// Mouse reports: SGR presses, releases and the wheel, and X10's older form, come out as
// key::Mouse with their events in order, whole or a byte a read; modifiers are ignored,
// motion, sideways wheels and buttons past 3 are dropped, and no report's bytes are typed.
struct MouseCase {
  const char* name;
  std::string bytes;
  std::vector<KEYCODE> keys;
  std::vector<MouseEvent> events;
};

using Action = MouseEvent::Action;
constexpr KEYCODE M = key::Mouse;

class Mouse : public testing::TestWithParam<MouseCase> {};

TEST_P(Mouse, ReportsAreEvents) {
  const MouseCase& c = GetParam();
  for (bool byteByByte : {false, true}) {
    KeyDecoder d;
    std::vector<KEYCODE> keys;
    if (byteByByte)
      for (char b : c.bytes) d.feed(std::string_view(&b, 1), keys);
    else
      d.feed(c.bytes, keys);
    while (d.pending()) d.expire(keys);
    std::vector<MouseEvent> events;
    for (MouseEvent e; d.takeMouse(e);) events.push_back(e);
    EXPECT_EQ(keys, c.keys) << (byteByByte ? "byte by byte" : "in one read");
    EXPECT_EQ(events, c.events) << (byteByByte ? "byte by byte" : "in one read");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Mouse,
    testing::Values(
        MouseCase{"left_press_and_release",
                  "\x1b[<0;12;10M\x1b[<0;12;10m",
                  {M, M},
                  {{Action::Press, 0, 12, 10}, {Action::Release, 0, 12, 10}}},
        MouseCase{"right_and_middle",
                  "\x1b[<2;1;1M\x1b[<1;80;25M",
                  {M, M},
                  {{Action::Press, 2, 1, 1}, {Action::Press, 1, 80, 25}}},
        MouseCase{"modifiers_ignored", "\x1b[<20;5;6M", {M}, {{Action::Press, 0, 5, 6}}},
        MouseCase{"wheel",
                  "\x1b[<64;40;12M\x1b[<65;40;13M",
                  {M, M},
                  {{Action::WheelUp, 0, 40, 12}, {Action::WheelDown, 0, 40, 13}}},
        MouseCase{"keys_around_a_report",
                  "a\x1b[<0;3;4M\x1bOP",
                  {'a', M, key::F1},
                  {{Action::Press, 0, 3, 4}}},
        MouseCase{"large_places", "\x1b[<0;300;120M", {M}, {{Action::Press, 0, 300, 120}}},
        MouseCase{"dropped_motion_sideways_and_extra_buttons",
                  "\x1b[<32;5;5M\x1b[<35;5;5M\x1b[<66;5;5M\x1b[<128;5;5M\x1b[<64;5;5m",
                  {},
                  {}},
        MouseCase{"malformed_dropped", "\x1b[<0;5M\x1b[<0;5;6;7M\x1b[<0;0;6Mx", {'x'}, {}},
        MouseCase{"x10_press_and_release",
                  "\x1b[M +*\x1b[M#+*",
                  {M, M},
                  {{Action::Press, 0, 11, 10}, {Action::Release, 0, 11, 10}}},
        MouseCase{"x10_wheel", "\x1b[Ma!!", {M}, {{Action::WheelDown, 0, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, TheCursorStyleAnswerIsReadNotTyped) {
  KeyDecoder d;
  d.setTyping(true);
  d.expectCursorStyleReport();
  std::vector<KEYCODE> keys;
  d.feed("x\x1bP1$r6 q\x1b\\", keys);
  d.feed("\x1b[?64;1;2cy", keys);
  EXPECT_EQ(keys, (std::vector<KEYCODE>{'x', 'y'}));
  EXPECT_EQ(d.reportedCursorStyle(), 6);

  KeyDecoder silent;  // a terminal that answers only the attributes
  silent.setTyping(true);
  silent.expectCursorStyleReport();
  silent.feed("\x1bP0$r\x1b\\\x1b[?1;2c", keys);
  EXPECT_EQ(silent.reportedCursorStyle(), -1);
  std::vector<KEYCODE> after;
  silent.feed("\x1bP", after);
  while (silent.pending()) silent.expire(after);
  EXPECT_EQ(after, (std::vector<KEYCODE>{key::Esc, 'P'})) << "no longer waiting for answers";
}

}  // namespace
}  // namespace tov::test
