/*
 * Feeds terminal bytes to KeyDecoder and compares the keys that come out. The decoder holds an
 * unfinished sequence between feeds, so the tests vary where a read ends: whole input, single
 * bytes, a chosen split, and a wait that ends in expire(). The last test passes the keys it
 * decodes on to a recording and its replay.
 */
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "tests/key_round_trip.h"

namespace rr {
namespace {

const Key kBreak = Key::breakKey();
Key ch(unsigned char c) { return Key::character(c); }
Key sc(unsigned char c) { return Key::scan(c); }

// One decoder takes the reads in turn, so a sequence may run across them. expire() is not called:
// bytes still waiting at the end give no key.
std::vector<Key> decode(std::initializer_list<std::string_view> reads) {
  KeyDecoder decoder;
  std::vector<Key> out;
  for (std::string_view bytes : reads) decoder.feed(bytes, out);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};
// Test listings show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KeySequences : public testing::TestWithParam<Case> {};

TEST_P(KeySequences, DecodeToKeyTexts) {
  const Case& c = GetParam();
  EXPECT_EQ(decode({c.bytes}), c.keys);
  // Byte by byte, as a slow link delivers them: the same keys.
  KeyDecoder decoder;
  std::vector<Key> out;
  // An explicit length of 1 lets a NUL byte through, where a plain C string would be empty.
  for (char b : c.bytes) decoder.feed(std::string_view(&b, 1), out);
  EXPECT_EQ(out, c.keys);
}

// Modifiers are dropped: ctrl with right, ESC [ 1 ; 5 C, gives plain 77. A broken or unknown
// sequence must not take the following key with it. Literals are split after some hex escapes,
// since \x03 followed directly by 4 would read as one escape. The NUL is added by count, because a
// C string would end at it.
INSTANTIATE_TEST_SUITE_P(
    Table, KeySequences,
    testing::Values(
        Case{"printable", "46a Z", {ch('4'), ch('6'), ch('a'), ch(' '), ch('Z')}},
        Case{"controls", "\r\t\x08\x7f\x1a", {ch(13), ch(9), ch(8), ch(8), ch(26)}},
        Case{"ctrlCIsBreak", "\x03" "4", {kBreak, ch('4')}},
        Case{"csiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {sc(72), sc(80), sc(77), sc(75)}},
        Case{"ss3Arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {sc(72), sc(80), sc(77), sc(75)}},
        Case{"modifiedArrows", "\x1b[1;5C\x1bO5D", {sc(77), sc(75)}},
        Case{"homeEndForms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
             {sc(71), sc(79), sc(71), sc(79), sc(71), sc(79), sc(71), sc(79)}},
        Case{"editingKeys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {sc(82), sc(83), sc(73), sc(81)}},
        Case{"f1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[1;2P", {sc(59), sc(60), sc(61), sc(62), sc(59)}},
        Case{"f1ToF10Tilde", "\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {sc(59), sc(63), sc(64), sc(68)}},
        Case{"linuxConsoleF", "\x1b[[A\x1b[[E", {sc(59), sc(63)}},
        Case{"rxvtShifted", "\x1b[3$\x1b[5^", {sc(83), sc(73)}},
        Case{"keypadApplication", "\x1bOt\x1bOv\x1bOM", {ch('4'), ch('6'), ch(13)}},
        Case{"utf8Ignored", "\xc3\xa9" "4\xe2\x82\xac" "6\xf0\x9f\x98\x80", {ch('4'), ch('6')}},
        Case{"brokenUtf8KeepsNextKey", "\xe2" "4\xc3\x1b[A", {ch('4'), sc(72)}},
        Case{"strayBytesAndNulIgnored", std::string("\x80\xff\xc0", 3) + std::string(1, '\0') + "6", {ch('6')}},
        Case{"unknownSequencesThenKey", "\x1b[99~4\x1b[E6\x1b[?1;2c\x1b[I\x1bOz" "6", {ch('4'), ch('6'), ch('6')}},
        Case{"overlongSequenceThenKey", "\x1b[" + std::string(200, '1') + "~4", {ch('4')}},
        Case{"escCutsSequence", "\x1b[1\x1b[B", {sc(80)}},
        Case{"controlCutsSequence", "\x1b[1\x03", {kBreak}},
        Case{"altKeyIsEscThenKey", "\x1b" "6", {ch(27), ch('6')}},
        Case{"doubleEsc", "\x1b\x1b[A", {ch(27), sc(72)}},
        Case{"burst", "666\x1b[D\x1b[D44\x03\x03", {ch('6'), ch('6'), ch('6'), sc(75), sc(75), ch('4'), ch('4'), kBreak, kBreak}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForTheRest) {
  KeyDecoder decoder;
  std::vector<Key> out;
  // The 4 comes out at once while ESC waits.
  decoder.feed("4\x1b", out);
  EXPECT_TRUE(decoder.pending());
  decoder.feed("[1", out);
  EXPECT_TRUE(decoder.pending());
  // This completes ESC [ 1 5 ~, which is F5: F1 is 59, so 59 + 4 = 63.
  decoder.feed("5~6", out);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(out, (std::vector<Key>{ch('4'), sc(63), ch('6')}));
}

TEST(KeyDecoder, ExpiryMakesALoneEscTheEscKeyAndDropsACutSequence) {
  KeyDecoder decoder;
  std::vector<Key> out;
  decoder.feed("\x1b", out);
  // ESC alone may still begin a sequence, so it becomes a key only when the wait is declared over.
  decoder.expire(out);
  EXPECT_EQ(out, std::vector<Key>{ch(27)});
  EXPECT_FALSE(decoder.pending());

  out.clear();
  decoder.feed("\x1b[1;", out);
  // Without this the next A would end ESC [ 1 ; A as an up arrow, code 72.
  decoder.expire(out);
  decoder.feed("A", out);  // typed after the wait: a key of its own
  EXPECT_EQ(out, std::vector<Key>{ch('A')});
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

// Bytes through the terminal's decoder into a recording, and its headless replay.
TEST(KeyDecoder, EveryKeyThePlayerPressesReplaysFromTheRecording) {
  // The inputs are in playing order, since the keys are replayed as one list; the names tell where
  // the first two fall.
  const struct {
    const char* name;
    std::string bytes;
    Key key;
  } inputs[] = {
      {"ctrl+a on the first title", "\x01", ch(1)},
      {"f1 on the second title", "\x1bOP", sc(59)},
      {"keypad 6 (application mode)", "\x1bOv", ch('6')},
      {"6", "6", ch('6')},
      {"ctrl+z", "\x1a", ch(26)},
      {"keypad 4 (application mode)", "\x1bOt", ch('4')},
      {"ctrl+q", "\x11", ch(17)},
      {"f10", "\x1b[21~", sc(68)},
      {"right", "\x1b[C", sc(77)},
      {"home", "\x1b[1~", sc(71)},
      {"backspace", "\x7f", ch(8)},
      {"keypad enter", "\x1bOM", ch(13)},
      {"#", "#", ch('#')},
      {"6 again", "6", ch('6')},
      {"ctrl+c", "\x03", kBreak},
  };
  std::vector<Key> pressed;
  for (const auto& input : inputs) {
    const std::vector<Key> keys = decode({input.bytes});
    // A fresh decoder serves each input, and this stops the test before keys[0] is read from an
    // empty list.
    ASSERT_EQ(keys, std::vector<Key>{input.key}) << input.name;
    pressed.push_back(keys[0]);
  }
  test::expectRecordingReplays(pressed);
}

}  // namespace
}  // namespace rr
