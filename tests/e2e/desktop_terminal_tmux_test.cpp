// A program the desktop started again in its terminal emulator (the marker set) runs on that
// terminal, which closes when the program ends: an end with a message on stderr (profile's
// error stop after "2,5") waits for Enter, so that the student reads it; an end without one
// (Ctrl+C) ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "profile_test/profile_oracle.h"
#include "support/files.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

const std::string profile = std::string("env LAB_STARTED_IN_TERMINAL=1 ") + PROFILE_BIN;

TEST(DesktopTerminal, AnEndWithAMessageWaitsForEnterAndOneWithoutEndsAtOnce) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  {
    tmux::Session s(profile, e2e::fresh_dir("message"));
    ASSERT_TRUE(s.wait_for(oracle::count_a));
    s.text("2,5");
    s.keys({"Enter"});
    ASSERT_TRUE(s.wait_for("press Enter to close the window")) << s.screen();
    EXPECT_NE(s.screen().find("Runtime error 106"), std::string::npos) << s.screen();
    // Still there a while later, until Enter.
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(s.screen().find("press Enter to close the window"), std::string::npos);
    s.keys({"Enter"});
    EXPECT_EQ(s.exit_status(), 106);
  }
  {
    tmux::Session s(profile, e2e::fresh_dir("break"));
    ASSERT_TRUE(s.wait_for(oracle::count_a));
    s.keys({"C-c"});
    EXPECT_EQ(s.exit_status(), 255);
    EXPECT_EQ(s.screen().find("press Enter"), std::string::npos) << s.screen();
  }
}

}  // namespace
