#include "titles.h"

#include <string_view>

namespace con {
namespace {

struct TitleStack {
  const char* variable;     // set (not empty) by the terminal in its shell's environment
  const char* term_prefix;  // how TERM begins there; nullptr: whatever it is
  bool comes_back;          // the title before a notice comes back from the stack
};

// The first row that matches (its variable set, TERM as it says) decides. The rows without a
// title that comes back stand first, so that a variable inherited from an xterm cannot speak for
// a terminal started inside it.
constexpr TitleStack kTitleStacks[] = {
    // tmux shows no title by default; GNU screen takes it for its window list and mangles it.
    {"TMUX", nullptr, false},
    {"STY", nullptr, false},
    // VTE gives back an empty title where the terminal's own was shown (no program had set it).
    {"VTE_VERSION", nullptr, false},
    // Konsole's tab shows its own format, not the title.
    {"KONSOLE_VERSION", nullptr, false},
    {"KITTY_WINDOW_ID", "xterm-kitty", true},
    {"MLTERM", "mlterm", true},
    {"XTERM_VERSION", "xterm", true},
};

bool set(const char* value) { return value && *value; }

}  // namespace

bool notice_in_title(const std::function<const char*(const char*)>& variable) {
  const char* term_value = variable("TERM");
  const std::string_view term = term_value ? term_value : "";
  for (const TitleStack& row : kTitleStacks) {
    if (!set(variable(row.variable))) continue;
    if (row.term_prefix && !term.starts_with(row.term_prefix)) continue;
    return row.comes_back;
  }
  return false;
}

}  // namespace con
