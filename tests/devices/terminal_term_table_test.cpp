// The terminal front end under every common TERM: the bytes it writes, from the first screen to
// what it leaves after the end, hold no terminfo padding as text ("$<5>").
#include <gtest/gtest.h>

#include "pty_terminal.h"

namespace {

TEST(TerminalTermTable, NoPaddingMarkersReachTheTerminalUnderAnyTerm) {
  const char* terms[] = {"xterm",   "xterm-256color", "screen", "tmux-256color",
                         "linux",   "vt100",          "vt102",  "vt220",
                         "ansi",    "rxvt-unicode-256color",    "st-256color",
                         "xterm-kitty"};
  for (const char* term : terms) {
    SCOPED_TRACE(term);
    const std::string entry = std::string("infocmp ") + term + " > /dev/null 2>&1";
    // infocmp exits with a nonzero status when the terminfo database lacks the entry. The
    // assertion then ends the whole test, so the later terms in the list are not tried.
    ASSERT_EQ(system(entry.c_str()), 0) << "no terminfo entry for " << term
                                        << " (Debian: ncurses-base, ncurses-term)";
    pty::Options o;
    o.env = {std::string("TERM=") + term, "-COLORTERM", "SDL_AUDIODRIVER=dummy", "-TMUX",
             "LC_ALL=C.UTF-8"};
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=braille"}, o);
    std::size_t at = t.wait_for("Имя");
    ASSERT_NE(at, std::string::npos) << testing::PrintToString(t.output());
    t.type("Оля\r");
    // The search resumes from the position the previous wait returned, so earlier output cannot
    // satisfy this prompt, and keys are typed only once their prompt has appeared.
    ASSERT_NE(at = t.wait_for("Число", at), std::string::npos);
    t.type("12\r");
    ASSERT_NE(at = t.wait_for("Клавиша", at), std::string::npos);
    t.type("g");
    ASSERT_NE(at = t.wait_for("H(T0)", at), std::string::npos);
    t.type("\r");
    ASSERT_NE(at = t.wait_for("Конец", at), std::string::npos);
    t.type("x");
    EXPECT_EQ(t.exit_status(), 0);
    // Taken after the exit status, so the bytes written while the program shuts down are searched
    // too.
    const std::string out = t.output();
    // The message is built only on failure, when the marker has been found. It shows 80 bytes from
    // up to 40 before the marker: found at 100, it starts at 60; found at 10, at 0.
    EXPECT_EQ(out.find("$<"), std::string::npos)
        << testing::PrintToString(out.substr(out.find("$<") - std::min<std::size_t>(out.find("$<"), 40), 80));
    EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
  }
}

}  // namespace
