// What the terminal holds after a run that ended with a report, in tmux: the report once — on
// the screen left behind, or on stderr when that screen no longer shows it (detector goes back
// to the text mode it started in) — and on stderr when stderr goes elsewhere. And profile with
// stdout piped into tee: the dialogue on the terminal as usual, the log the same transcript as
// in filter use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "linklab_test/screen_texts.h"
#include "profile_test/profile_oracle.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Sends a road of tmux keys, typed text as "=text".
void drive(tmux::Session& s, const std::vector<std::string>& road) {
  for (const std::string& step : road) {
    if (step.starts_with("="))
      s.text(step.substr(1));
    else
      s.keys({step});
  }
}

struct Failing {
  const char* name;
  std::string command;  // run in the session's directory, stderr not redirected
  std::vector<std::string> road;
  std::string waiting;  // shown at the last wait before the failure
  std::string report;   // the start of the report
  int status;
};

const Failing failing[] = {
    // An answer of the admission test beyond the range of a single: the text screen stays.
    {"linklab",
     std::string("env SDL_AUDIODRIVER=dummy ") + LINKLAB_BIN,
     {"Enter", "=student", "Enter", "=x"},
     "\n?",  // the first question's prompt, alone at the start of a row
     "Error 6  at pgm-ctr: ",
     6},
    // n = 0: a division by zero on a graphics page; the text mode is restored, cleared.
    {"detector",
     std::string("cp ") + DETECTOR_PICTURE + " . && " + DETECTOR_BIN,
     {"Enter", "Enter", "Enter", "Enter", "=0", "Enter", "=465000", "Enter", "=5000", "Enter"},
     "Qэ=",
     "Error 11  at pgm-ctr: ",
     11},
    {"profile", PROFILE_BIN, {}, oracle::count_a, "Runtime error 106 at 0000:", 106},
};

// The keys that make each program fail from its last wait.
const std::vector<std::string> failing_keys[] = {{"=1e39", "Enter"}, {"Enter"}, {"=2,5", "Enter"}};

// The one question of the bank (drawn by the clock) that compares the answer as typed, so that
// 1e39 is only a wrong answer to it: it is answered so, and the next question is the one.
void pass_the_exact_question(tmux::Session& s) {
  const std::string exact = std::string(linklab_test::question_first_lines[19]);
  if (s.screen().find(exact) == std::string::npos) return;
  drive(s, failing_keys[0]);
  for (int i = 0; i < 100 && s.screen().find(exact) != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(s.wait_for("\n?")) << s.screen();
}

TEST(TerminalEnds, AReportIsOnTheTerminalOnceAndOnARedirectedStderr) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  for (std::size_t i = 0; i < std::size(failing); ++i) {
    const Failing& f = failing[i];
    for (const bool redirected : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (redirected ? " 2> err" : ""));
      const fs::path dir = e2e::fresh_dir(std::string("-") + f.name + (redirected ? "-err" : ""));
      tmux::Session s(f.command + (redirected ? " 2> err" : ""), dir);
      drive(s, f.road);
      ASSERT_TRUE(s.wait_for(f.waiting)) << s.screen();
      if (std::string(f.name) == "linklab") pass_the_exact_question(s);
      drive(s, failing_keys[i]);
      EXPECT_EQ(s.exit_status(), f.status);
      const std::string after = s.screen_and_history();
      const std::string err = e2e::read_file(dir / "err");
      if (redirected) {
        EXPECT_EQ(err.rfind(std::string(f.name) + ": " + f.report, 0), 0u) << err;
        EXPECT_EQ(count(err, f.report), 1u) << err;
      }
      // The terminal shows it once: on the screen left behind, or (detector, whose last screen
      // is cleared) from stderr unless that goes to the file.
      const bool left_on_screen = std::string(f.name) != "detector";
      const std::string on_stderr = std::string(f.name) + ": " + f.report;
      EXPECT_EQ(count(after, f.report), redirected && !left_on_screen ? 0u : 1u) << after;
      EXPECT_EQ(count(after, on_stderr), !redirected && !left_on_screen ? 1u : 0u) << after;
    }
  }
}

TEST(TerminalEnds, ProfileIntoTeeRunsOnTheTerminalAndLogsTheTranscript) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  const std::vector<std::string> answers = {"2", "1200 2.5", "800 3.1", "1", "400 1200", "1"};
  std::string typed;
  for (const auto& a : answers) typed += a + "\n";
  const auto filter_dir = e2e::fresh_dir("-filter");
  e2e::RunOptions o;
  o.cwd = filter_dir;
  o.stdin_text = typed;
  const auto filter = e2e::run(PROFILE_BIN, {}, o);
  ASSERT_EQ(filter.status, 0) << filter.err;

  const fs::path dir = e2e::fresh_dir("-tee");
  tmux::Session s(std::string(PROFILE_BIN) + " | tee log", dir);
  ASSERT_TRUE(s.wait_for(oracle::count_a)) << s.screen();
  EXPECT_EQ(s.query("#{alternate_on}"), "1");  // the terminal front end, full screen
  for (const auto& a : answers) {
    s.text(a);
    s.keys({"Enter"});
  }
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(e2e::read_file(dir / "log"), filter.out);
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"), e2e::read_file(filter_dir / "rezalt1"));
}

}  // namespace
