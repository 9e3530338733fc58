// The Windows console's key records as PC keys: named keys by their virtual key, characters by
// the layout's character in CP866, Ctrl combinations, and what gives no key.
#include "console/devices/windows/keys.h"

#include <gtest/gtest.h>

namespace {

using con::ConsoleKeyRecord;
using con::Key;

// Bits of the record's last field, to be combined with |: AltGr arrives as left Ctrl with right
// Alt, 0x08 | 0x01 = 0x09.
constexpr std::uint32_t left_ctrl = 0x08, right_alt = 0x01, numlock = 0x20;

struct KeyCase {
  const char* what;
  // Filled in as pressed or released, virtual key, UTF-16 character (0 where the key types none),
  // then the control key bits.
  ConsoleKeyRecord record;
  // Empty where the record must give no key at all.
  std::optional<Key> key;
};

TEST(WindowsConsoleKeys, RecordsGiveThePcKeys) {
  // Rows that share a virtual key or a character show which of the two decides. Character 0x08
  // gives Backspace under virtual key 0x08 and under 0x48 with Ctrl; the keypad decimal 0x6E gives
  // '.' although the layout's character is ','. Ctrl+C gives the break key, not character 3, while
  // Ctrl+A stays character 1. Letters are expected as CP866 bytes: U+0430 becomes 0xA0.
  const KeyCase cases[] = {
      {"Enter", {true, 0x0D, u'\r', 0}, con::key_enter},
      {"Esc", {true, 0x1B, 0x1B, 0}, con::key_esc},
      {"Backspace", {true, 0x08, 0x08, 0}, con::key_backspace},
      {"Tab", {true, 0x09, u'\t', 0}, con::key_tab},
      {"Up", {true, 0x26, 0, 0}, con::extended_key(con::scan::up)},
      {"keypad Down, Num Lock off", {true, 0x28, 0, 0}, con::extended_key(con::scan::down)},
      {"PgDn", {true, 0x22, 0, 0}, con::extended_key(con::scan::pgdn)},
      {"Del", {true, 0x2E, 0, 0}, con::extended_key(con::scan::del)},
      {"F1", {true, 0x70, 0, 0}, con::extended_key(con::scan::f1)},
      {"F10", {true, 0x79, 0, 0}, con::extended_key(con::scan::f1 + 9)},
      {"F11", {true, 0x7A, 0, 0}, con::extended_key(con::scan::f11)},
      {"F12", {true, 0x7B, 0, 0}, con::extended_key(con::scan::f12)},
      {"a digit", {true, 0x31, u'1', 0}, con::char_key('1')},
      {"keypad digit, Num Lock on", {true, 0x61, u'1', numlock}, con::char_key('1')},
      {"keypad decimal, a Russian layout", {true, 0x6E, u',', numlock}, con::char_key('.')},
      {"keypad decimal, Num Lock off", {true, 0x2E, 0, 0}, con::extended_key(con::scan::del)},
      {"a Cyrillic letter", {true, 0x46, u'а', 0}, con::char_key(0xA0)},
      {"ё", {true, 0xC0, u'ё', 0}, con::char_key(0xF1)},
      {"№", {true, 0x33, u'№', 0}, con::char_key(0xFC)},
      {"Ctrl+C", {true, 0x43, 0x03, left_ctrl}, con::key_break},
      {"Ctrl+Break", {true, 0x03, 0x03, left_ctrl}, con::key_break},
      {"Ctrl+H", {true, 0x48, 0x08, left_ctrl}, con::key_backspace},
      {"Ctrl+A", {true, 0x41, 0x01, left_ctrl}, con::char_key(1)},
      {"AltGr gives its character", {true, 0x51, u'@', left_ctrl | right_alt}, con::char_key('@')},
      {"a release", {false, 0x41, u'a', 0}, std::nullopt},
      {"Shift alone", {true, 0x10, 0, 0}, std::nullopt},
      {"a character CP866 lacks", {true, 0x45, u'€', 0}, std::nullopt},
      {"half of a surrogate pair", {true, 0, 0xD83D, 0}, std::nullopt},
  };
  // EXPECT rather than ASSERT, so a failing row is named and the rest still run; an empty optional
  // equals only another empty one.
  for (const KeyCase& c : cases) EXPECT_EQ(con::console_key(c.record), c.key) << c.what;
}

}  // namespace
