/*
 * Feeds terminal input bytes to TerminalKeyDecoder and compares the keys that come out with the
 * expected ones. Table cases go through decode(), which uses a new decoder for each input and by
 * default flushes it, so a sequence left open is settled at once. The split-read test keeps one
 * decoder over several feeds and never flushes, to show that the unfinished state carries over
 * from one read to the next.
 */
#include "console/devices/terminal/keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace con {
namespace {

// With `flush` false the result holds just the keys already certain after the feed; bytes that may
// still grow into a sequence give none.
std::vector<Key> decode(std::string_view bytes, bool flush = true) {
  TerminalKeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed(bytes, keys);
  if (flush) decoder.flush(keys);
  return {keys.begin(), keys.end()};
}

Key ext(std::uint8_t scan) { return extended_key(scan); }

TEST(TerminalKeys, BytesAndSequencesGiveTheirKeys) {
  struct Case {
    // Read as a C string, so a case cannot contain a zero byte: the input would end there.
    const char* bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a Z", {char_key('a'), char_key(' '), char_key('Z')}},
      // П р и в е т in CP866: 8F E0 A8 A2 A5 E2; then № ё ─
      {"Привет",
       {char_key(0x8F), char_key(0xE0), char_key(0xA8), char_key(0xA2), char_key(0xA5),
        char_key(0xE2)}},
      {"№ё─", {char_key(0xFC), char_key(0xF1), char_key(0xC4)}},
      {"€x", {char_key('x')}},         // no CP866 byte: ignored
      {"\xff\xc3(", {char_key('(')}},  // broken UTF-8 dropped
      {"\r\n", {key_enter, key_enter}},
      {"\x7f\b\t", {key_backspace, key_backspace, key_tab}},
      {"\x03", {key_break}},
      {"\x01\x13\x1a", {char_key(1), char_key(19), char_key(26)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
      {"\x1b[1;5A\x1b[1;2D", {ext(72), ext(75)}},  // modifiers dropped
      {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {ext(73), ext(81), ext(82), ext(83)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(64), ext(65), ext(66), ext(67), ext(68)}},
      {"\x1b[23~\x1b[24~", {ext(133), ext(134)}},
      {"\x1b[11~\x1b[[A\x1b[[E", {ext(59), ext(59), ext(63)}},  // rxvt and Linux console F-keys
      {"\x1b[Z", {ext(15)}},
      {"\x1bOM\x1bOk\x1bOp", {key_enter, char_key('+'), char_key('0')}},
      {"\x1b[?1;2c\x1b[200~x", {char_key('x')}},  // replies and unknown sequences swallowed
      // Parameters too large for any key (and for an int) name none.
      {"\x1b[99999999999~\x1b[2147483650;5A\x1b[100002~x", {ext(72), char_key('x')}},
      {"\x1b", {key_esc}},
      {"\x1b\r", {key_esc, key_enter}},
      {"\x1b\x1b[B", {key_esc, ext(80)}},
      {"\x1bx", {key_esc, char_key('x')}},
      {"\x1b[", {key_esc, char_key('[')}},
      {"\x1bO", {key_esc, char_key('O')}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.bytes), c.keys) << "bytes " << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, SequencesSplitAcrossReadsWaitForTheirRest) {
  TerminalKeyDecoder decoder;
  std::deque<Key> keys;
  // No flush between these feeds: it would turn the lone ESC into key_esc and the rest into plain
  // characters.
  decoder.feed("\x1b", keys);
  decoder.feed("[", keys);
  decoder.feed("2", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  // Completes ESC [ 2 4 ~, which is F12, and opens a two-byte UTF-8 character; D0 with the 9F of
  // the next feed is П, 8F in CP866.
  decoder.feed("4~\xd0", keys);
  decoder.feed("\x9f", keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()),
            (std::vector<Key>{extended_key(scan::f12), char_key(0x8F)}));
  EXPECT_FALSE(decoder.pending());
}

TEST(TerminalKeys, UnfinishedBytesAtTheTimeoutAreTakenAsTheyStand) {
  // ESC alone may start a sequence, so without the flush it is held back.
  EXPECT_EQ(decode("\x1b", false), std::vector<Key>{});
  // The lead byte D0 lacks its second byte and gives no key, while the letters before it stay.
  EXPECT_EQ(decode("ab\xd0", true), (std::vector<Key>{char_key('a'), char_key('b')}));
  EXPECT_EQ(decode("\x1b[1;5", true), (std::vector<Key>{key_esc, char_key('['), char_key('1'),
                                                        char_key(';'), char_key('5')}));
}

}  // namespace
}  // namespace con
