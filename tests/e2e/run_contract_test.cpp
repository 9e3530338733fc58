// The run contract through a small console program: flags, key scripts, snapshots, the last
// screen, exit statuses.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "support/headless_run.h"

namespace {

const std::string demo = DEMO_BIN;

TEST(RunContract, RefusedCommandLinesExitTwoPointingToHelp) {
  const std::vector<std::vector<std::string>> refused = {
      {"--bogus"},
      {"--display=none", "--display=terminal"},
      {"--terminal", "--window"},
      {"--display=none", "--keys=a", "--keys-file=/dev/null"},
      {"--display=none", "--keys={Nope}"},
      {"--display=none", "--keys={Enter"},
      {"--display=none", "--keys=\xE2\x82\xAC"},  // the euro sign has no CP866 byte
      {"--display=none", "--clock=abc"},
      {"--display=none", "--clock=86400"},
      {"--display=none", "--graphics=vga"},
      {"--display=none", "--keys-file=/nonexistent/keys"},
      {"--display=hologram"},
  };
  for (const auto& args : refused) {
    const auto r = e2e::run(demo, args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("Try 'console_demo --help'"), std::string::npos) << args.back();
  }
}

TEST(RunContract, AKeyScriptIsRefusedNamingTheCharacterWhereItGoesWrong) {
  const auto dir = e2e::fresh_dir();
  const auto file = dir / "keys.txt";
  std::ofstream(file) << "Иванов{Enter}\n{Nope}";
  const std::pair<std::vector<std::string>, std::string> scripts[] = {
      {{"--keys=ab{Nope}"}, "position 3"},
      {{"--keys=Жук{Nope}"}, "position 4"},  // Cyrillic letters are one character each
      {{"--keys=┌─┐€"}, "position 4"},
      {{"--keys-file=" + file.string()}, "position 15"},  // the line break counts
  };
  for (const auto& [args, position] : scripts) {
    std::vector<std::string> all = {"--display=none"};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = e2e::run(demo, all);
    EXPECT_EQ(r.status, 2) << args[0];
    const std::size_t at = r.err.find(position);
    ASSERT_NE(at, std::string::npos) << args[0] << r.err;
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(r.err[at + position.size()])))
        << args[0] << r.err;
  }
}

TEST(RunContract, HelpPrintsUsageAndExitsZero) {
  const auto r = e2e::run(demo, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--display=terminal|window|none"), std::string::npos);
}

TEST(RunContract, NoTerminalNoDisplayIsRefusedNamingHeadless) {
  e2e::RunOptions no_display;
  no_display.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const auto r = e2e::run(demo, {}, no_display);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--display=none --keys="), std::string::npos) << r.err;
}

TEST(RunContract, KeysRunningOutEndWith124AfterTheSnapshotOfThatWait) {
  const auto run = e2e::run_headless(demo, "Ивак{Backspace}н");
  EXPECT_EQ(run.result.status, 124);
  EXPECT_NE(run.result.err.find("keys ran out"), std::string::npos);
  ASSERT_EQ(run.shots.size(), 1u);  // the line input, once its prompt is written
  const auto text = run.text(0);
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "┌──────────┐");
  EXPECT_EQ(text[3], "Имя ?");  // blanks at the end of a line are dropped
  // The last screen shows the line as typed, with Backspace applied.
  ASSERT_EQ(run.screen.size(), 25u);
  EXPECT_EQ(run.screen[3], "Имя ? Иван");
}

TEST(RunContract, SnapshotsFollowTheWaitsAndSkipUnchangedScreens) {
  const auto run = e2e::run_headless(demo, "Ян{Enter}12.5abc{Enter}g{Up}x{Up}{Enter}q");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  const auto& shots = run.shots;
  // name input, number input, read_keys, first poll, poll after "^", poll after second "^",
  // delay (text screen again), and the last read_keys after "Конец" (the tune shows the same
  // screen as the delay and is skipped).
  ASSERT_EQ(shots.size(), 8u);
  EXPECT_EQ(run.text(2)[6], " 12.5");
  EXPECT_EQ(run.text(2)[5], "Число? 12.5abc");
  const auto attr = run.attr(0);
  ASSERT_EQ(attr.size(), 25u);
  ASSERT_EQ(attr[0].size(), 80u);
  EXPECT_EQ(attr[0][0], 0x17);    // light grey on blue
  EXPECT_EQ(attr[24][79], 0x17);  // cleared to the background in force
  // Graphics snapshots carry a PNG; text ones do not.
  EXPECT_FALSE(std::filesystem::exists(shots[2].string() + ".png"));
  EXPECT_TRUE(std::filesystem::exists(shots[3].string() + ".png"));
  EXPECT_EQ(run.text(3)[2], " H(T0)");
  EXPECT_EQ(run.text(5)[2], " H(T0)^^");
  EXPECT_EQ(run.attr(3)[2][1], 0x0F);  // text colour 15, background 0
  EXPECT_EQ(run.attr(3)[0][0], 0x07);  // unwritten
  EXPECT_EQ(run.text(shots.size() - 1)[0], "Конец");
}

TEST(RunContract, RunTimeErrorIsReportedOnScreenAndStderrWithItsNumberAsStatus) {
  const auto run = e2e::run_headless(demo, "{Enter}11{Enter}");
  EXPECT_EQ(run.result.status, 11);
  EXPECT_EQ(run.result.err.rfind("console_demo: Error 11  at pgm-ctr: ", 0), 0u) << run.result.err;
  const auto screen = e2e::read_file(run.dir / "screen.txt");
  EXPECT_NE(screen.find("\nError 11  at pgm-ctr: "), std::string::npos) << screen;
}

TEST(RunContract, CtrlBreakEndsWith255) {
  EXPECT_EQ(e2e::run_headless(demo, "ab{Ctrl+C}").result.status, 255);
  EXPECT_EQ(e2e::run_headless(demo, "{Enter}1{Enter}{Ctrl+Break}").result.status, 255);
}

TEST(RunContract, KeysFileIgnoresLineBreaksAndClosedStdioIsHarmless) {
  const auto dir = e2e::fresh_dir();
  {
    std::ofstream keys(dir / "keys");
    keys << "Ян{Enter}\n7{Enter}\nz\nq";
  }
  std::string command;
  for (const auto& part : e2e::program_command(demo)) command += part + " ";
  const auto r = e2e::run(
      "/bin/sh", {"-c", command + "--display=none --keys-file=" + (dir / "keys").string() +
                            " --screen=" + (dir / "s.txt").string() + " <&- >&- 2>&-; echo $?"});
  EXPECT_EQ(r.out, "0\n");
  EXPECT_NE(e2e::read_file(dir / "s.txt").find("Конец"), std::string::npos);
}

}  // namespace
