#pragma once
// Key scripts: each UTF-8 character is one key carrying its CP866 byte; a brace names a key
// ({Enter}, {Up}, {F5}, {Ctrl+A}, {Ctrl+Break}, ...); "{{" is a literal "{".
#include <cstddef>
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

// Line breaks are skipped when `ignore_line_breaks` (a keys file), else refused like any other
// control character outside braces.
std::vector<Key> parse_key_script(std::string_view script, bool ignore_line_breaks = false);

}  // namespace con
