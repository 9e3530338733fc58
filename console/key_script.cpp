/*
 * Turns script text into key events piece by piece. Each piece is appended to `pending_`, and one
 * loop takes complete items off its front, leaving a cut item at the end for the next call.
 * `finish` runs the same loop with waiting switched off, so it must come last. `parse_key_script`
 * does both steps for a script held whole.
 */
#include "key_script.h"

#include <array>

#include "cp866.h"

namespace con {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Names match exactly, case included. The array size must equal the number of entries: a spare one
// would have an empty name, which "{}" would then match.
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

// A brace whose name runs on longer than this without its closing brace is refused as
// unclosed: no key has a name that long, and the reader holds no more than this for it.
constexpr std::size_t kLongestName = 64;

std::optional<Key> named_key(std::string_view name) {
  for (const auto& k : named_keys)
    if (k.name == name) return k.key;
  // Handled before the letter rule, which would give character 8 with scan code 0, a key unequal
  // to {Backspace}. Ctrl+C is likewise caught earlier, by the table; Ctrl+A becomes character 1.
  if (name == "Ctrl+H") return key_backspace;
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl+" && name[5] >= 'A' && name[5] <= 'Z')
    return char_key(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  return std::nullopt;
}

// The number of characters in `bytes`, each of them valid UTF-8: every byte that does not
// continue a character starts one.
std::size_t characters_in(std::string_view bytes) {
  std::size_t count = 0;
  for (char c : bytes)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// The bytes of the UTF-8 sequence that starts with `lead` (1 for a byte that starts none).
std::size_t sequence_length(unsigned char lead) {
  // 0xC0, 0xC1 and bytes above 0xF4 start no valid sequence, so the parser does not wait for more
  // bytes after them.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void KeyScriptReader::refuse(std::size_t at, const std::string& what,
                             const std::string& after) const {
  // `characters_` stays unchanged until a parse ends, so adding the characters of `pending_`
  // before `at` counts none twice.
  const std::size_t position =
      characters_ + characters_in(std::string_view(pending_).substr(0, at));
  throw KeyScriptError(position, what + " at position " + std::to_string(position + 1) + after);
}

void KeyScriptReader::feed(std::string_view piece, std::deque<Key>& keys) {
  pending_.append(piece);
  parse(keys, false);
}

void KeyScriptReader::finish(std::deque<Key>& keys) { parse(keys, true); }

void KeyScriptReader::parse(std::deque<Key>& keys, bool at_end) {
  // A view into `pending_`, which therefore must not change until the loop is done with it.
  const std::string_view script = pending_;
  std::size_t pos = 0;
  while (pos < script.size()) {
    const std::size_t at = pos;
    const char c = script[pos];
    if (c == '{') {
      if (pos + 1 >= script.size() && !at_end) break;  // "{{" or a name: its rest comes later
      if (pos + 1 < script.size() && script[pos + 1] == '{') {
        keys.push_back(char_key('{'));
        pos += 2;
        continue;
      }
      // The window holds the opening brace, 64 name bytes and the closing one, 66 bytes in all.
      // With fewer at hand the name may still be completed; with 66 and no "}" it is refused even
      // before the end.
      const std::size_t close = script.substr(0, pos + 2 + kLongestName).find('}', pos);
      if (close == std::string_view::npos) {
        if (!at_end && script.size() - pos < 2 + kLongestName) break;
        refuse(at, "unclosed key name");
      }
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      const auto key = named_key(name);
      if (!key) refuse(at, "unknown key {" + std::string(name) + "}");
      keys.push_back(*key);
      pos = close + 1;
      continue;
    }
    if ((c == '\n' || c == '\r') && ignore_line_breaks_) {
      ++pos;
      continue;
    }
    // For example, 0xE2 with one byte after it waits for a third.
    if (!at_end && script.size() - pos < sequence_length(static_cast<unsigned char>(c))) break;
    const char32_t u = next_utf8(script, pos);
    const auto byte = u == 0xFFFD ? std::nullopt : unicode_to_cp866(u);
    if (!byte || u < 0x20 || u == 0x7F)
      refuse(at, "character", " has no key (use a {Name} for control keys)");
    // A typed space carries its scan code and so equals {Space}; other typed characters have scan
    // code 0.
    if (*byte == ' ')
      keys.push_back(Key{' ', scan::space});
    else
      keys.push_back(char_key(*byte));
  }
  // Counted before the erase, which would invalidate `script`.
  characters_ += characters_in(script.substr(0, pos));
  pending_.erase(0, pos);
}

std::vector<Key> parse_key_script(std::string_view script, bool ignore_line_breaks) {
  KeyScriptReader reader(ignore_line_breaks);
  std::deque<Key> keys;
  reader.feed(script, keys);
  reader.finish(keys);
  return {keys.begin(), keys.end()};
}

}  // namespace con
