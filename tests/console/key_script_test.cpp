/*
 * Runs key scripts through the parser and compares the keys it returns, or the position carried by
 * its error, with the expected ones.
 */
#include "console/key_script.h"

#include <gtest/gtest.h>

namespace {

using con::Key;

TEST(KeyScript, CharactersAndNamedKeys) {
  // A doubled brace gives one literal brace, so the {Space} after it is still read as a key name.
  const auto keys = con::parse_key_script("aЖ№{Enter}{Up}{F12}{Ctrl+A}{Ctrl+H}{Ctrl+C}{{{Space}─");
  const std::vector<Key> expected = {
      con::char_key('a'),    con::char_key(0x86),    con::char_key(0xFC), con::key_enter,
      con::extended_key(72), con::extended_key(134), con::char_key(1),    con::key_backspace,
      con::key_break,        con::char_key('{'),     Key{' ', 57},        con::char_key(0xC4)};
  EXPECT_EQ(keys, expected);
}

TEST(KeyScript, RefusesWithThePosition) {
  // Positions count characters, not bytes: Ж and ─ are one each.
  const std::pair<const char*, std::size_t> bad[] = {
      {"ab{Nope}", 2}, {"{Enter", 0},   {"x\xE2\x82\xAC", 1}, {"a\tb", 1},    {"{Ctrl+1}", 0},
      {"\xFF", 0},     {"ЖЖ{Nope}", 2}, {"Ж─{Enter}€", 9},    {"{{Ж\xFF", 3}, {"ЖЖЖ{Enter", 3}};
  for (const auto& [script, pos] : bad) {
    try {
      con::parse_key_script(script);
      ADD_FAILURE() << script;
    } catch (const con::KeyScriptError& e) {
      EXPECT_EQ(e.position, pos) << script;
    }
  }
  // With true as the second argument, CR LF adds no key: just a and b remain.
  EXPECT_EQ(con::parse_key_script("a\r\nb", true).size(), 2u);
}

}  // namespace
