#pragma once
// Whether a notice may go into the terminal's title: only where the terminal is known to give
// the title before it back from its title stack. Anywhere else the title is left alone and the
// notice shows on the screen itself.
#include <functional>

namespace con {

// From the variables the terminal sets in the environment (`variable` looks one up, as getenv
// does): true for xterm, kitty and mlterm, told by their own variable together with their TERM
// (a variable alone may be inherited from the terminal that started this one); false inside tmux
// or GNU screen, in a VTE terminal, in Konsole, and in any terminal not told.
bool notice_in_title(const std::function<const char*(const char*)>& variable);

}  // namespace con
