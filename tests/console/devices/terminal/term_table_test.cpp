// The terminal front end under every common TERM: the bytes it writes, from the first screen to
// what it leaves after the end, hold no terminfo padding as text ("$<5>"); the cursor of a line
// input shows on the program's cells however the terminal colours its own; the highlight in
// reverse video without colours; inside GNU screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "console/cp866.h"
#include "pty_terminal.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The demo from its first prompt through its plot to its end, which is to give status 0.
void through_the_demo(pty::Terminal& t) {
  std::size_t at = t.wait_for("Имя");
  ASSERT_NE(at, std::string::npos) << testing::PrintToString(t.output());
  t.type("Оля\r");
  ASSERT_NE(at = t.wait_for("Число", at), std::string::npos);
  t.type("12\r");
  ASSERT_NE(at = t.wait_for("Клавиша", at), std::string::npos);
  t.type("g");
  ASSERT_NE(at = t.wait_for("H(T0)", at), std::string::npos);
  t.type("\r");
  ASSERT_NE(at = t.wait_for("Конец", at), std::string::npos);
  t.type("x");
  EXPECT_EQ(t.exit_status(), 0);
}

TEST(TerminalTermTable, NoPaddingMarkersReachTheTerminalUnderAnyTerm) {
  const char* terms[] = {
      "xterm", "xterm-256color", "screen", "tmux-256color",         "linux",       "vt100",
      "vt102", "vt220",          "ansi",   "rxvt-unicode-256color", "st-256color", "xterm-kitty"};
  for (const char* term : terms) {
    SCOPED_TRACE(term);
    const std::string entry = std::string("infocmp ") + term + " > /dev/null 2>&1";
    ASSERT_EQ(system(entry.c_str()), 0)
        << "no terminfo entry for " << term << " (Debian: ncurses-base, ncurses-term)";
    pty::Options o;
    o.env = {std::string("TERM=") + term, "-COLORTERM", "SDL_AUDIODRIVER=dummy", "-TMUX",
             "LC_ALL=C.UTF-8"};
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=braille"}, o);
    through_the_demo(t);
    const std::string out = t.output();
    EXPECT_EQ(out.find("$<"), std::string::npos) << testing::PrintToString(
        out.substr(out.find("$<") - std::min<std::size_t>(out.find("$<"), 40), 80));
    EXPECT_EQ(out.find("ANSI sequences are used instead"), std::string::npos);
    EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
  }
}

// Where terminfo has the cursor colour control (Cs, Cr), the cursor takes the cell's text colour
// and the terminal's own colour comes back at the end; where it has not (urxvt, whose cursor has
// its foreground colour, black on the program's black cells), the cursor is drawn as the PC
// draws it, its cell underlined in the text colour; the Linux console draws its cursor so itself.
TEST(TerminalTermTable, TheCursorOfALineInputShowsOnTheCell) {
  struct Case {
    const char* term;
    std::string shows;   // before the echo of the first typed key
    std::string never;   // anywhere before the end
    std::string at_end;  // after the last key
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b]12;#aaaaaa\a", "\x1b[4m", "\x1b]112\a"},
      {"rxvt-unicode-256color", "\x1b[4m ", "\x1b[?25h\x1b[", ""},
      {"linux", "\x1b[?25h", "\x1b]12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    pty::Options o;
    o.env = {std::string("TERM=") + c.term, "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy", "-TMUX",
             "LC_ALL=C.UTF-8"};
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=braille"}, o);
    std::size_t at = t.wait_for("Имя");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(t.wait_for(c.shows, at), std::string::npos)
        << testing::PrintToString(t.output().substr(at));
    const std::size_t typed = t.output().size();
    t.type("q");
    ASSERT_NE(t.wait_for("q", typed), std::string::npos);
    const std::size_t before_end = t.output().size();
    t.type("\x03");
    EXPECT_EQ(t.exit_status(), 255);
    const std::string out = t.output();
    EXPECT_EQ(out.substr(0, before_end).find(c.never), std::string::npos)
        << testing::PrintToString(out.substr(at));
    if (!c.at_end.empty()) {
      EXPECT_NE(out.find(c.at_end, typed), std::string::npos);
    }
  }
}

// A user's own terminfo entry that would crash ncurses (a string where cup takes a number) or
// hold every frame (a padding of 17 minutes): the built-in ANSI description serves instead, and
// one line says so.
TEST(TerminalTermTable, AnEntryWhoseStringsFailTheCheckGivesWayToTheAnsiDescription) {
  struct Case {
    const char* term;
    const char* strings;  // ahead of xterm-256color's own
  };
  const Case cases[] = {
      {"lab-string-cup", "cup=%p1%s"},
      {"lab-third-parameter", "cup=\\E[%p3%d;%p2%dH"},
      {"lab-long-padding", "clear=\\E[H\\E[2J$<999999>"},
      {"lab-long-bell", "bel=^G$<5000>"},
  };
  const auto dir = e2e::fresh_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    {
      std::ofstream source(dir / "entry.src");
      source << c.term << "|an entry to be refused,\n\t" << c.strings << ", use=xterm-256color,\n";
    }
    const std::string tic = "tic -x -o '" + (dir / "terminfo").string() + "' '" +
                            (dir / "entry.src").string() + "' 2>/dev/null";
    ASSERT_EQ(system(tic.c_str()), 0);
    pty::Options o;
    o.env = {std::string("TERM=") + c.term,
             "TERMINFO=" + (dir / "terminfo").string(),
             "-COLORTERM",
             "SDL_AUDIODRIVER=dummy",
             "-TMUX",
             "LC_ALL=C.UTF-8"};
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=braille"}, o);
    ASSERT_NE(t.wait_for("the common ANSI sequences are used instead"), std::string::npos)
        << testing::PrintToString(t.output());
    through_the_demo(t);
    EXPECT_NE(t.output().find("\x1b[?1049h"), std::string::npos);  // the ANSI alternate screen
    EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
  }
}

}  // namespace

namespace {

// Without colours (TERM=vt100) linklab's highlighted menu item (blue on black) is in reverse
// video, and the items beside it (light grey) are not.
TEST(TerminalTermTable, TheHighlightIsReverseVideoWithoutColours) {
  pty::Options o;
  o.env = {"TERM=vt100", "-COLORTERM",     "SDL_AUDIODRIVER=dummy",
           "-TMUX",      "LC_ALL=C.UTF-8", "LINKLAB_INSTRUCTOR_NAME=teacher"};
  pty::Terminal t(LINKLAB_BIN, {"--display=terminal", "--keys=101{Enter}teacher{Enter}{Space}"}, o);
  // The menu, then its first item highlighted.
  const std::size_t at = t.wait_for("инерционного", t.wait_for("Выход"));
  ASSERT_NE(at, std::string::npos) << testing::PrintToString(t.output());
  const std::string out = t.output().substr(0, at);
  t.type("\x03");
  EXPECT_EQ(t.exit_status(), 255);
  // The last attribute set before a word of an item (the frame writes only the cells that
  // changed: an item's words may come one by one).
  auto attribute_before = [&](const std::string& text) {
    const std::size_t pos = out.rfind(text);
    if (pos == std::string::npos) return std::string("no ") + text;
    const std::size_t sgr = out.rfind("\x1b[0", pos);
    return out.substr(sgr, out.find('m', sgr) + 1 - sgr);
  };
  EXPECT_EQ(attribute_before("инерционного"), "\x1b[0;7m");
  EXPECT_EQ(attribute_before("интегрирующего"), "\x1b[0m");
}

}  // namespace

namespace {

// Inside GNU screen (in a pty that plays the outer terminal): no image probe and no notice in
// the title, which screen would take for its window's title (the probe's bytes, F12's notice
// mangled), the notice on the screen instead; and once the program has ended, its last screen
// stands once in screen's window, although screen ignores the alternate screen.
TEST(TerminalInGnuScreen, NoProbeNoNoticeInTheTitleAndOneLastScreen) {
  const std::string screen = e2e::find_program("screen");
  LAB_REQUIRE(!screen.empty(), "GNU screen is not installed");
  const fs::path dir = e2e::fresh_dir();
  fs::create_directory(dir / "sockets");
  fs::permissions(dir / "sockets", fs::perms::owner_all);
  {
    std::ofstream rc(dir / "screenrc");
    // The window stays once its program has ended; its hardcopy in UTF-8.
    rc << "zombie kr\nstartup_message off\ndefutf8 on\ndefencoding utf8\n";
  }
  const std::string session = "lab" + std::to_string(getpid());
  const std::vector<std::string> env = {"SCREENDIR=" + (dir / "sockets").string(),
                                        "LC_ALL=C.UTF-8"};
  auto ask_screen = [&](const std::vector<std::string>& args) {
    e2e::RunOptions o;
    o.env = env;
    std::vector<std::string> all = {"-S", session};
    all.insert(all.end(), args.begin(), args.end());
    return e2e::run(screen, all, o).out;
  };
  pty::Options o;
  o.env = {"TERM=xterm-256color",
           "-COLORTERM",
           "SDL_AUDIODRIVER=dummy",
           "-TMUX",
           "-STY",
           "LINKLAB_INSTRUCTOR_NAME=teacher"};
  o.env.insert(o.env.end(), env.begin(), env.end());
  o.cwd = dir;  // where F12 saves
  pty::Terminal t(screen,
                  {"-U", "-c", (dir / "screenrc").string(), "-S", session, LINKLAB_BIN,
                   "--terminal", "--keys=101{Enter}teacher{Enter}{Space}"},
                  o);
  ASSERT_NE(t.wait_for("Выход"), std::string::npos) << testing::PrintToString(t.output());
  std::this_thread::sleep_for(500ms);
  const std::string title = ask_screen({"-Q", "title"});
  EXPECT_EQ(title.find("Gi="), std::string::npos) << title;
  const std::size_t pressed = t.output().size();
  t.type("\x1b[24~");  // F12: saves the screen
  // The notice shows in screen's window, its title stays.
  const std::size_t shown = t.wait_for("saved: linklab-", pressed);
  EXPECT_NE(shown, std::string::npos);
  EXPECT_EQ(ask_screen({"-Q", "title"}), title);
  // Nor do they reach the outer terminal's title, where screen shows its hardstatus.
  EXPECT_EQ(t.output().find("Gi="), std::string::npos);
  const std::string out = t.output();
  for (std::size_t at = out.find("\x1b]"); at != std::string::npos; at = out.find("\x1b]", at + 1))
    EXPECT_EQ(out.substr(at, out.find_first_of("\a\x1b", at + 1) - at).find("saved"),
              std::string::npos);
  t.type("\x03");
  std::this_thread::sleep_for(1s);
  ask_screen({"-X", "hardcopy", (dir / "last.txt").string()});
  ask_screen({"-X", "quit"});
  std::string last;
  for (int i = 0; i < 50 && (last = e2e::read_file(dir / "last.txt")).empty(); ++i)
    std::this_thread::sleep_for(100ms);
  // screen's hardcopy keeps the low byte of each character.
  std::string item;
  const std::string text = "Выход из программы";
  for (std::size_t pos = 0; pos < text.size();)
    item += static_cast<char>(con::next_utf8(text, pos));
  std::size_t menus = 0;
  for (std::size_t at = 0; (at = last.find(item, at)) != std::string::npos; ++at) ++menus;
  EXPECT_EQ(menus, 1u) << last;
  EXPECT_EQ(last.find("saved"), std::string::npos) << last;
}

}  // namespace
