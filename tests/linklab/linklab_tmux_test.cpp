// linklab on the terminal front end in tmux: the menu, an investigation's tables and the error
// screen, as the pane shows them.
#include <gtest/gtest.h>

#include "linklab_run.h"
#include "screen_texts.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

using namespace linklab_test;

TEST(LinklabTmux, MenuTablesAndErrorScreen) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  tmux::Session s(std::string("env LINKLAB_INSTRUCTOR_NAME=tofe SDL_AUDIODRIVER=dummy ") +
                      LINKLAB_BIN + " --display=terminal",
                  e2e::fresh_dir());
  ASSERT_TRUE(s.wait_for(group_prompt.data())) << s.screen();
  s.keys({"Enter"});
  s.text("tofe");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for(trimmed(menu_items[4]))) << s.screen();
  EXPECT_NE(s.screen().find(std::string(14, ' ') + trimmed(menu_items[0])), std::string::npos);

  // The inertial link with k = 1, t = 1: the step table, its plot, the frequency table.
  s.keys({"Space", "Enter"});
  ASSERT_TRUE(s.wait_for("k=")) << s.screen();
  s.text("1");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("t=")) << s.screen();
  s.text("1");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("H( .2 )= .1812692\nH( .4 )= .32968\n")) << s.screen();
  EXPECT_NE(s.screen().find(trimmed(step_titles[0])), std::string::npos) << s.screen();
  s.text("x");
  ASSERT_TRUE(s.wait_for("H(T0)")) << s.screen();
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("K( 0 )= 1                    f( 0 )= 0")) << s.screen();
  s.text("x");
  ASSERT_TRUE(s.wait_for("K(F0)")) << s.screen();
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for(trimmed(menu_items[4]))) << s.screen();

  // The real differentiating link with t = 0 fails: the error screen, then the menu again.
  s.keys({"Space", "Enter"});
  ASSERT_TRUE(s.wait_for("k=")) << s.screen();
  s.text("1");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("t=")) << s.screen();
  s.text("0");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for(std::string(error_top) + "\n" + std::string(error_bottom))) << s.screen();
  s.text("x");
  ASSERT_TRUE(s.wait_for(trimmed(menu_items[4]))) << s.screen();
  s.keys({"Escape"});
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

}  // namespace
