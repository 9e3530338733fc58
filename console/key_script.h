#pragma once
// Key scripts: each UTF-8 character is one key carrying its CP866 byte; a brace names a key
// ({Enter}, {Up}, {F5}, {Ctrl+A}, {Ctrl+Break}, ...); "{{" is a literal "{".
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "key.h"

namespace con {

struct KeyScriptError : std::runtime_error {
  KeyScriptError(std::size_t position, const std::string& what)
      : std::runtime_error(what), position(position) {}
  std::size_t position;  // characters before the refused one (the message counts from 1)
};

// A script read a piece at a time, so that one of any length (or an endless stream) is parsed
// as its keys are needed. Line breaks are skipped when `ignore_line_breaks` (a keys file), else
// refused like any other control character outside braces.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(bool ignore_line_breaks = false)
      : ignore_line_breaks_(ignore_line_breaks) {}

  // The next piece of the script: appends the keys it completes to `keys`. A character or key
  // name cut at the end of the piece waits for the next one. Throws KeyScriptError.
  void feed(std::string_view piece, std::deque<Key>& keys);
  // The end of the script: what still waits is taken as it stands (an unclosed key name or a
  // cut character is refused). Throws KeyScriptError.
  void finish(std::deque<Key>& keys);

 private:
  void parse(std::deque<Key>& keys, bool at_end);
  [[noreturn]] void refuse(std::size_t at, const std::string& what,
                           const std::string& after = "") const;

  bool ignore_line_breaks_;
  std::string pending_;         // bytes not parsed yet: the cut end of the last piece
  std::size_t characters_ = 0;  // characters of the script before `pending_`
};

// A whole script at once.
std::vector<Key> parse_key_script(std::string_view script, bool ignore_line_breaks = false);

}  // namespace con
