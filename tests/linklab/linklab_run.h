#pragma once
// Whole runs of linklab through the headless front end, and what the tests read from them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_run.h"

namespace linklab_test {

// Keys from the start to the menu by the instructor name (empty group, name "tofe").
inline const std::string to_menu = "{Enter}tofe{Enter}";

using LabRun = e2e::HeadlessRun;

// Runs linklab headless with the given keys, the clock at `clock` seconds and the instructor
// name "tofe" unless `env` says otherwise ("NAME" alone removes a variable).
LabRun run_linklab(const std::string& keys, std::vector<std::string> env = {},
                   double clock = 36000);

// The text without its trailing blanks, as a snapshot line shows it.
std::string trimmed(std::string_view text);

// Row `row` (1-based) of a snapshot text, or "" past its end.
std::string row(const std::vector<std::string>& text, int row);

inline constexpr std::uint32_t white = 0xFFFFFF, light_grey = 0xAAAAAA, black = 0;

}  // namespace linklab_test
