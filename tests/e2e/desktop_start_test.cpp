// linklab started as the desktop's menu starts it (`linklab --window`, no terminal: stdin the
// null device, stdout and stderr files, a display named) when its window cannot open: it starts
// itself again in the desktop's terminal emulator without the window option, or, with no
// terminal emulator that starts, says why in a desktop notification and ends with the window's
// failure. The terminal emulator and notify-send are scripts on a PATH of their own that write
// down what they were given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// A shell script that writes its arguments, one a line, and the restart marker to `record`, and
// ends with `status`. Only the shell's builtins: the PATH holds nothing else.
void write_recorder(const fs::path& file, const fs::path& record, int status) {
  std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                      << record.string()
                      << "'\nprintf 'marker=%s\\n' \"$LAB_STARTED_IN_TERMINAL\" >> '"
                      << record.string() << "'\nexit " << status << "\n";
  fs::permissions(file, fs::perms::owner_all);
}

struct DesktopCase {
  const char* name;
  std::vector<std::string> args;  // after the program
  bool sdl_unloadable;            // else SDL2 loads and its video driver fails
  int emulator_status;            // the fake x-terminal-emulator's; -1: there is none
  bool marked;                    // already started again in a terminal
  int status;                     // the run's: 0 once it goes on in the terminal emulator
  const char* notified;           // a text the notification holds; nullptr: none is sent
};

// clang-format off
const DesktopCase desktop_cases[] = {
    // name                                    args                               no SDL2 emulator marked status notified
    {"NoSdl2RestartsInTheTerminalEmulator",    {"--window", "--clock=5"},         true,   0,       false, 0,     nullptr},
    {"AFailingDisplayRestartsToo",             {"--clock=5", "--display=window"}, false,  0,       false, 0,     nullptr},
    {"NoTerminalEmulatorThatStartsNotifies",   {"--clock=5", "--window"},         true,   1,       false, 2,     "apt install libsdl2-2.0-0"},
    {"NoTerminalEmulatorNotifies",             {"--window"},                      false,  -1,      false, 2,     "no window could open"},
    {"AProgramStartedAgainNeverRestarts",      {"--window"},                      true,   0,       true,  2,     nullptr},
};
// clang-format on

TEST(DesktopStart, AProgramWhoseWindowCannotOpenGoesOnInATerminalOrSaysWhy) {
  const std::string program = fs::canonical(LINKLAB_BIN).string();
  for (const DesktopCase& c : desktop_cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = e2e::fresh_dir(c.name);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    // Files under SDL2's names that are no libraries: the loader finds them first and fails.
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so", "libSDL2-2.0.0.dylib"})
      std::ofstream(dir / "lib" / name).flush();
    if (c.emulator_status >= 0)
      write_recorder(dir / "bin" / "x-terminal-emulator", dir / "emulator.txt", c.emulator_status);
    write_recorder(dir / "bin" / "notify-send", dir / "notified.txt", 0);

    e2e::RunOptions o;
    o.cwd = dir;
    o.output_in_files = true;
    o.env = {"PATH=" + (dir / "bin").string(), "DISPLAY=:1023", "SDL_AUDIODRIVER=dummy",
             c.marked ? "LAB_STARTED_IN_TERMINAL=1" : "LAB_STARTED_IN_TERMINAL"};
    o.env.push_back(c.sdl_unloadable ? "LD_LIBRARY_PATH=" + (dir / "lib").string()
                                     : "SDL_VIDEODRIVER=no-such-driver");
    const e2e::Run r = e2e::run(program, c.args, o);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");

    // The emulator, where one was tried, was given the program and its arguments but the window
    // option, and the marker.
    std::string given;
    if (c.emulator_status >= 0 && !c.marked) {
      given = "-e\n" + program + "\n";
      for (const std::string& arg : c.args)
        if (arg.find("window") == std::string::npos) given += arg + "\n";
      given += "marker=1\n";
    }
    EXPECT_EQ(e2e::read_file(dir / "emulator.txt"), given);

    const std::string notified = e2e::read_file(dir / "notified.txt");
    if (!c.notified) {
      EXPECT_EQ(notified, "");
      continue;
    }
    // The program's name as the title, then the reason and the line that explains it, as on
    // stderr.
    const std::string explanation =
        "окно не открылось, а эмулятора терминала нет: запустите программу в терминале / no "
        "window could open and there is no terminal emulator: start the program in a terminal";
    EXPECT_EQ(notified.rfind("--app-name=linklab\nlinklab\n", 0), 0u) << notified;
    EXPECT_NE(notified.find(c.notified), std::string::npos) << notified;
    EXPECT_NE(notified.find(explanation), std::string::npos) << notified;
    EXPECT_NE(r.err.find("linklab: " + explanation + "\n"), std::string::npos) << r.err;
    const std::string reason = notified.substr(27, notified.find('\n', 27) - 27);
    EXPECT_NE(r.err.find("linklab: " + reason + "\n"), std::string::npos) << reason << r.err;
  }
}

}  // namespace
