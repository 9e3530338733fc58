// Which terminals get the notice in their title: those whose title comes back from the title
// stack after it, told by their own variable and TERM together.
#include "console/devices/terminal/titles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace con {
namespace {

TEST(TerminalTitles, NoticeGoesIntoTheTitleOnlyWhereTheTitleComesBack) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool in_title;
  };
  const Case cases[] = {
      {{{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, true},
      {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, true},
      {{{"TERM", "xterm-kitty"}, {"KITTY_WINDOW_ID", "1"}}, true},
      {{{"TERM", "mlterm"}, {"MLTERM", "3.9.0"}}, true},
      // Terminals without a title stack, or whose title the student does not see.
      {{{"TERM", "rxvt-unicode-256color"}, {"COLORTERM", "rxvt-xpm"}}, false},
      {{{"TERM", "st-256color"}}, false},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, false},
      {{{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "221203"}}, false},
      {{{"TERM", "xterm-256color"}}, false},
      {{{"TERM", "linux"}}, false},
      {{}, false},
      // Started from an xterm: its variable is inherited, the terminal's own tells.
      {{{"TERM", "rxvt-unicode"}, {"XTERM_VERSION", "XTerm(379)"}}, false},
      {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}, {"VTE_VERSION", "7006"}},
       false},
      {{{"TERM", "xterm-kitty"}, {"XTERM_VERSION", "XTerm(379)"}, {"KITTY_WINDOW_ID", "2"}}, true},
      {{{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}, {"KITTY_WINDOW_ID", "2"}}, true},
      // Inside tmux or GNU screen, whatever terminal they run in.
      {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"XTERM_VERSION", "X"}},
       false},
      {{{"TERM", "xterm"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"XTERM_VERSION", "X"}}, false},
      {{{"TERM", "screen"}, {"STY", "12.pts-0.host"}, {"XTERM_VERSION", "X"}}, false},
      // Set but empty is not set.
      {{{"TERM", "xterm"}, {"TMUX", ""}, {"XTERM_VERSION", "XTerm(379)"}}, true},
      {{{"TERM", "xterm"}, {"XTERM_VERSION", ""}}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(notice_in_title([&](const char* name) -> const char* {
                const auto it = c.environment.find(name);
                return it == c.environment.end() ? nullptr : it->second.c_str();
              }),
              c.in_title)
        << shown;
  }
}

}  // namespace
}  // namespace con
