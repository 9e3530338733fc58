#include "key_script.h"

#include <array>

#include "cp866.h"

namespace con {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 29> named_keys{{
    {"Enter", key_enter},
    {"Esc", key_esc},
    {"Space", Key{' ', scan::space}},
    {"Tab", key_tab},
    {"Backspace", key_backspace},
    {"Up", extended_key(scan::up)},
    {"Down", extended_key(scan::down)},
    {"Left", extended_key(scan::left)},
    {"Right", extended_key(scan::right)},
    {"Home", extended_key(scan::home)},
    {"End", extended_key(scan::end)},
    {"PgUp", extended_key(scan::pgup)},
    {"PgDn", extended_key(scan::pgdn)},
    {"Ins", extended_key(scan::ins)},
    {"Del", extended_key(scan::del)},
    {"F1", extended_key(scan::f1)},
    {"F2", extended_key(scan::f1 + 1)},
    {"F3", extended_key(scan::f1 + 2)},
    {"F4", extended_key(scan::f1 + 3)},
    {"F5", extended_key(scan::f1 + 4)},
    {"F6", extended_key(scan::f1 + 5)},
    {"F7", extended_key(scan::f1 + 6)},
    {"F8", extended_key(scan::f1 + 7)},
    {"F9", extended_key(scan::f1 + 8)},
    {"F10", extended_key(scan::f1 + 9)},
    {"F11", extended_key(scan::f11)},
    {"F12", extended_key(scan::f12)},
    {"Ctrl+Break", key_break},
    {"Ctrl+C", key_break},
}};

std::optional<Key> named_key(std::string_view name) {
  for (const auto& k : named_keys)
    if (k.name == name) return k.key;
  if (name == "Ctrl+H") return key_backspace;
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl+" && name[5] >= 'A' && name[5] <= 'Z')
    return char_key(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  return std::nullopt;
}

// The number of characters before byte `at`. Everything before it has been read as valid
// UTF-8, so each byte that does not continue a character starts one.
std::size_t characters_before(std::string_view script, std::size_t at) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(script[i]) & 0xC0) != 0x80) ++count;
  return count;
}

[[noreturn]] void refuse(std::string_view script, std::size_t at, const std::string& what,
                         const std::string& after = "") {
  const std::size_t position = characters_before(script, at);
  throw KeyScriptError(position, what + " at position " + std::to_string(position + 1) + after);
}

}  // namespace

std::vector<Key> parse_key_script(std::string_view script, bool ignore_line_breaks) {
  std::vector<Key> keys;
  std::size_t pos = 0;
  while (pos < script.size()) {
    const std::size_t at = pos;
    const char c = script[pos];
    if (c == '{') {
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        keys.push_back(char_key('{'));
        pos += 2;
        continue;
      }
      const std::size_t close = script.find('}', pos);
      if (close == std::string_view::npos) refuse(script, at, "unclosed key name");
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      const auto key = named_key(name);
      if (!key) refuse(script, at, "unknown key {" + std::string(name) + "}");
      keys.push_back(*key);
      pos = close + 1;
      continue;
    }
    if ((c == '\n' || c == '\r') && ignore_line_breaks) {
      ++pos;
      continue;
    }
    const char32_t u = next_utf8(script, pos);
    const auto byte = u == 0xFFFD ? std::nullopt : unicode_to_cp866(u);
    if (!byte || u < 0x20 || u == 0x7F)
      refuse(script, at, "character", " has no key (use a {Name} for control keys)");
    if (*byte == ' ')
      keys.push_back(Key{' ', scan::space});
    else
      keys.push_back(char_key(*byte));
  }
  return keys;
}

}  // namespace con
