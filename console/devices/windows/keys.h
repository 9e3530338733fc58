#pragma once
// Key records of the Windows console (ReadConsoleInputW) as PC keys. Plain C++ on the record's
// fields, so the table is tested on every system.
#include <cstdint>
#include <optional>

#include "console/key.h"

namespace con {

struct ConsoleKeyRecord {
  bool key_down = true;
  std::uint16_t virtual_key = 0;    // VK_...
  char16_t unicode = 0;             // the character the keyboard layout gives, 0 for none
  std::uint32_t control_state = 0;  // LEFT_CTRL_PRESSED, NUMLOCK_ON, ...
};

// The PC key a key press gives, or nothing (a release, a modifier alone, a key the PC lacks).
std::optional<Key> console_key(const ConsoleKeyRecord& record);

}  // namespace con
