#pragma once
// Bytes typed in a terminal decoded into PC keys: UTF-8 characters to their CP866 codes, control
// bytes, and the escape sequences of xterm-like terminals (CSI and SS3) to scan codes.
#include <deque>
#include <string>
#include <string_view>

#include "console/key.h"

namespace con {

class TerminalKeyDecoder {
 public:
  // Adds bytes read from the terminal and appends the keys they complete to `keys`.
  void feed(std::string_view bytes, std::deque<Key>& keys);
  // No more bytes came in time: an unfinished sequence is taken as it stands (a lone ESC is the
  // Esc key, the bytes after it are keys of their own; a cut UTF-8 character is dropped).
  void flush(std::deque<Key>& keys);
  // Whether bytes wait for the rest of a sequence.
  bool pending() const { return !buffer_.empty(); }

 private:
  void decode(std::deque<Key>& keys, bool at_end);

  std::string buffer_;
};

}  // namespace con
