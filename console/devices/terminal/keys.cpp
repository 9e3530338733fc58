#include "keys.h"

#include <cstdint>
#include <optional>

#include "console/cp866.h"

namespace con {
namespace {

constexpr char kEsc = '\x1b';

// Control bytes that are not simply Ctrl+letter (the character of that code).
struct ControlByte {
  std::uint8_t byte;
  std::optional<Key> key;
};
constexpr ControlByte kControlBytes[] = {
    {0x00, std::nullopt}, {0x03, key_break}, {0x08, key_backspace}, {0x09, key_tab},
    {0x0A, key_enter},    {0x0D, key_enter}, {0x7F, key_backspace},
};

// Escape sequences: introducer ("[" CSI, "O" SS3, "[[" the Linux console's F1-F5), final byte
// and first parameter (-1: any, so that modified forms such as CSI 1;5A give the plain key).
struct Sequence {
  std::string_view intro;
  char final;
  int param;
  Key key;
};
constexpr Sequence kSequences[] = {
    {"[", 'A', -1, extended_key(scan::up)},
    {"[", 'B', -1, extended_key(scan::down)},
    {"[", 'C', -1, extended_key(scan::right)},
    {"[", 'D', -1, extended_key(scan::left)},
    {"[", 'H', -1, extended_key(scan::home)},
    {"[", 'F', -1, extended_key(scan::end)},
    {"[", 'P', -1, extended_key(scan::f1)},
    {"[", 'Q', -1, extended_key(scan::f1 + 1)},
    {"[", 'R', -1, extended_key(scan::f1 + 2)},
    {"[", 'S', -1, extended_key(scan::f1 + 3)},
    {"[", 'Z', -1, extended_key(scan::tab)},  // Shift+Tab
    {"[", '~', 1, extended_key(scan::home)},
    {"[", '~', 2, extended_key(scan::ins)},
    {"[", '~', 3, extended_key(scan::del)},
    {"[", '~', 4, extended_key(scan::end)},
    {"[", '~', 5, extended_key(scan::pgup)},
    {"[", '~', 6, extended_key(scan::pgdn)},
    {"[", '~', 7, extended_key(scan::home)},
    {"[", '~', 8, extended_key(scan::end)},
    {"[", '~', 11, extended_key(scan::f1)},
    {"[", '~', 12, extended_key(scan::f1 + 1)},
    {"[", '~', 13, extended_key(scan::f1 + 2)},
    {"[", '~', 14, extended_key(scan::f1 + 3)},
    {"[", '~', 15, extended_key(scan::f1 + 4)},
    {"[", '~', 17, extended_key(scan::f1 + 5)},
    {"[", '~', 18, extended_key(scan::f1 + 6)},
    {"[", '~', 19, extended_key(scan::f1 + 7)},
    {"[", '~', 20, extended_key(scan::f1 + 8)},
    {"[", '~', 21, extended_key(scan::f1 + 9)},
    {"[", '~', 23, extended_key(scan::f11)},
    {"[", '~', 24, extended_key(scan::f12)},
    {"O", 'A', -1, extended_key(scan::up)},
    {"O", 'B', -1, extended_key(scan::down)},
    {"O", 'C', -1, extended_key(scan::right)},
    {"O", 'D', -1, extended_key(scan::left)},
    {"O", 'H', -1, extended_key(scan::home)},
    {"O", 'F', -1, extended_key(scan::end)},
    {"O", 'P', -1, extended_key(scan::f1)},
    {"O", 'Q', -1, extended_key(scan::f1 + 1)},
    {"O", 'R', -1, extended_key(scan::f1 + 2)},
    {"O", 'S', -1, extended_key(scan::f1 + 3)},
    // The keypad in application mode.
    {"O", 'M', -1, key_enter},
    {"O", 'X', -1, char_key('=')},
    {"O", 'j', -1, char_key('*')},
    {"O", 'k', -1, char_key('+')},
    {"O", 'l', -1, char_key(',')},
    {"O", 'm', -1, char_key('-')},
    {"O", 'n', -1, char_key('.')},
    {"O", 'o', -1, char_key('/')},
    {"O", 'p', -1, char_key('0')},
    {"O", 'q', -1, char_key('1')},
    {"O", 'r', -1, char_key('2')},
    {"O", 's', -1, char_key('3')},
    {"O", 't', -1, char_key('4')},
    {"O", 'u', -1, char_key('5')},
    {"O", 'v', -1, char_key('6')},
    {"O", 'w', -1, char_key('7')},
    {"O", 'x', -1, char_key('8')},
    {"O", 'y', -1, char_key('9')},
    {"[[", 'A', -1, extended_key(scan::f1)},
    {"[[", 'B', -1, extended_key(scan::f1 + 1)},
    {"[[", 'C', -1, extended_key(scan::f1 + 2)},
    {"[[", 'D', -1, extended_key(scan::f1 + 3)},
    {"[[", 'E', -1, extended_key(scan::f1 + 4)},
};

// Parameters from this on stop growing (the largest a key sends is 34).
constexpr int kParameterCap = 10000;

// A sequence longer than this is not one a key sends.
constexpr std::size_t kLongestSequence = 32;

// One decoding step: how many bytes it took (0: the bytes so far are the start of something
// longer) and the key they gave, if any.
struct Step {
  std::size_t used = 0;
  std::optional<Key> key;
};

std::optional<Key> sequence_key(std::string_view intro, std::string_view params, char final) {
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') return std::nullopt;  // a reply
  // The first parameter, held below kParameterCap: any larger one names no key either.
  int first = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    if (first < kParameterCap) first = first * 10 + (c - '0');
  }
  for (const Sequence& s : kSequences)
    if (s.intro == intro && s.final == final && (s.param < 0 || s.param == first)) return s.key;
  return std::nullopt;  // a sequence of some other key: swallowed whole
}

// A terminal's reply in an application program command string (kitty graphics answers
// ESC _ G ... ESC \) is no key; one longer than this is not a reply.
constexpr std::size_t kLongestReply = 1024;

Step escape_step(std::string_view s, bool at_end) {
  const Step lone_esc{1, key_esc};
  if (s.size() < 2) return at_end ? lone_esc : Step{};
  if (s[1] == '_') {
    const std::size_t end = s.substr(0, kLongestReply).find("\x1b\\", 2);
    if (end != std::string_view::npos) return {end + 2, std::nullopt};
    return at_end || s.size() >= kLongestReply ? lone_esc : Step{};
  }
  if (s[1] != '[' && s[1] != 'O') return lone_esc;  // Esc, then a key of its own
  if (s.size() >= 3 && s[1] == '[' && s[2] == '[') {
    if (s.size() < 4) return at_end ? lone_esc : Step{};
    return {4, sequence_key("[[", {}, s[3])};
  }
  for (std::size_t j = 2; j < s.size(); ++j) {
    const auto c = static_cast<unsigned char>(s[j]);
    if (c >= 0x40 && c <= 0x7E)
      return {j + 1, sequence_key(s.substr(1, 1), s.substr(2, j - 2), s[j])};
    if (c < 0x20 || c > 0x3F || j >= kLongestSequence) return lone_esc;
  }
  return at_end ? lone_esc : Step{};
}

Step utf8_step(std::string_view s, bool at_end) {
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0) return {1, std::nullopt};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return at_end ? Step{1, std::nullopt} : Step{};
    const auto next = static_cast<unsigned char>(s[i]);
    if ((next & 0xC0) != 0x80) return {1, std::nullopt};
    c = (c << 6) | (next & 0x3F);
  }
  const auto byte = c >= 0x80 ? unicode_to_cp866(c) : std::nullopt;  // no overlong forms
  return {length, byte ? std::optional<Key>(char_key(*byte)) : std::nullopt};
}

Step decode_step(std::string_view s, bool at_end) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == kEsc) return escape_step(s, at_end);
  if (b >= 0x80) return utf8_step(s, at_end);
  for (const ControlByte& c : kControlBytes)
    if (c.byte == b) return {1, c.key};
  return {1, char_key(b)};
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes, std::deque<Key>& keys) {
  buffer_.append(bytes);
  decode(keys, false);
}

void TerminalKeyDecoder::flush(std::deque<Key>& keys) { decode(keys, true); }

void TerminalKeyDecoder::decode(std::deque<Key>& keys, bool at_end) {
  std::size_t pos = 0;
  while (pos < buffer_.size()) {
    const Step step = decode_step(std::string_view(buffer_).substr(pos), at_end);
    if (step.used == 0) break;
    if (step.key) keys.push_back(*step.key);
    pos += step.used;
  }
  buffer_.erase(0, pos);
}

}  // namespace con
