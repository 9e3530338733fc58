#include "keys.h"

#include "console/cp866.h"

namespace con {
namespace {

// The virtual-key codes and control-state bits of the Windows API, by value.
namespace vk {
constexpr std::uint16_t cancel = 0x03, back = 0x08, tab = 0x09, enter = 0x0D, pause = 0x13,
                        escape = 0x1B, prior = 0x21, next = 0x22, end = 0x23, home = 0x24,
                        left = 0x25, up = 0x26, right = 0x27, down = 0x28, insert = 0x2D,
                        del = 0x2E, decimal = 0x6E, f1 = 0x70, f12 = 0x7B, key_c = 0x43,
                        key_h = 0x48;
}  // namespace vk
constexpr std::uint32_t right_alt = 0x01, left_alt = 0x02, right_ctrl = 0x04, left_ctrl = 0x08;

struct Binding {
  std::uint16_t virtual_key;
  Key key;
};

// Keys that carry no character, by their virtual key (the keypad's arrows with Num Lock off
// come as the same virtual keys).
constexpr Binding plain_keys[] = {
    {vk::enter, key_enter},
    {vk::escape, key_esc},
    {vk::back, key_backspace},
    {vk::tab, key_tab},
    {vk::up, extended_key(scan::up)},
    {vk::down, extended_key(scan::down)},
    {vk::left, extended_key(scan::left)},
    {vk::right, extended_key(scan::right)},
    {vk::home, extended_key(scan::home)},
    {vk::end, extended_key(scan::end)},
    {vk::prior, extended_key(scan::pgup)},
    {vk::next, extended_key(scan::pgdn)},
    {vk::insert, extended_key(scan::ins)},
    {vk::del, extended_key(scan::del)},
    {vk::cancel, key_break},  // Ctrl+Break
};

// Ctrl combinations that are not the letter's control code.
constexpr Binding ctrl_keys[] = {
    {vk::key_c, key_break},
    {vk::pause, key_break},
    {vk::key_h, key_backspace},
};

template <std::size_t N>
std::optional<Key> look_up(const Binding (&table)[N], std::uint16_t virtual_key) {
  for (const Binding& b : table)
    if (b.virtual_key == virtual_key) return b.key;
  return std::nullopt;
}

}  // namespace

std::optional<Key> console_key(const ConsoleKeyRecord& r) {
  if (!r.key_down) return std::nullopt;
  const bool ctrl = (r.control_state & (left_ctrl | right_ctrl)) != 0;
  const bool alt = (r.control_state & (left_alt | right_alt)) != 0;
  // Ctrl with Alt is AltGr on many layouts: its character counts, not the Ctrl.
  if (ctrl && !alt)
    if (auto key = look_up(ctrl_keys, r.virtual_key)) return key;
  if (auto key = look_up(plain_keys, r.virtual_key)) return key;
  // The keypad's decimal key typed '.' on the PC, whatever the layout gives (a Russian one ',').
  if (r.virtual_key == vk::decimal && r.unicode != 0 && !ctrl && !alt) return char_key('.');
  if (r.virtual_key >= vk::f1 && r.virtual_key <= vk::f12) {
    const int n = r.virtual_key - vk::f1;  // F1..F10 are 59..68, F11 and F12 133 and 134
    return extended_key(static_cast<std::uint8_t>(n < 10 ? scan::f1 + n : scan::f11 + n - 10));
  }
  if (r.unicode == 0 || (r.unicode >= 0xD800 && r.unicode <= 0xDFFF)) return std::nullopt;
  if (r.unicode < 0x20) return char_key(static_cast<std::uint8_t>(r.unicode));  // Ctrl+letter
  if (const auto byte = unicode_to_cp866(r.unicode)) return char_key(*byte);
  return std::nullopt;
}

}  // namespace con
