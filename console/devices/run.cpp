/*
 * Carries a run from the command line to its exit status. The options are parsed, the key script
 * is read, and a front end is made and wrapped in a ReportKeyDevice and then a RecordingDevice;
 * the program's body runs on a console over them. A refusal before the body starts ends the run at
 * once with a message on stderr. After that, the way the body ends is turned into a status and a
 * message, and the message is held back until the front end is closed.
 */
#include "run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "../errors.h"
#include "../key_script.h"
#include "filter_device.h"
#include "headless_device.h"
#include "recording_device.h"
#include "report_key.h"
#include "signals.h"
#include "snapshot_files.h"
#include "terminal_device.h"
#include "window_device.h"

#ifdef __EMSCRIPTEN__
#include "web_device.h"
#endif

namespace con {
namespace {

namespace fs = std::filesystem;

enum class FrontEnd {
  terminal,
  window,
  headless,
  // Has no name in kDisplays, so --display cannot ask for it; chosen_front_end picks it for
  // programs with filter_use.
  filter,
#ifdef __EMSCRIPTEN__
  web,
#endif
};

// The values of --display and --graphics (no value: auto).
template <typename T>
struct Named {
  std::string_view name;
  T value;
};
constexpr Named<FrontEnd> kDisplays[] = {
    {"terminal", FrontEnd::terminal},
    {"window", FrontEnd::window},
    {"none", FrontEnd::headless},
#ifdef __EMSCRIPTEN__
    {"web", FrontEnd::web},
#endif
};
constexpr Named<std::optional<GraphicsMethod>> kGraphics[] = {{"auto", std::nullopt},
                                                              {"kitty", GraphicsMethod::kitty},
                                                              {"sixel", GraphicsMethod::sixel},
                                                              {"braille", GraphicsMethod::braille},
                                                              {"blocks", GraphicsMethod::blocks}};

template <typename T, std::size_t N>
std::optional<T> value_named(const Named<T> (&table)[N], std::string_view name) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

// The reverse of value_named, for messages; a value missing from the table gives an empty name.
template <typename T, std::size_t N>
std::string_view name_of(const Named<T> (&table)[N], T value) {
  for (const auto& entry : table)
    if (entry.value == value) return entry.name;
  return {};
}

struct Options {
  std::optional<FrontEnd> display;  // no value: chosen by the terminal, stdin and the display
  std::optional<std::string> keys, keys_file;
  std::optional<double> clock;
  std::optional<GraphicsMethod> graphics;  // no value: the terminal is asked
  std::optional<fs::path> snapshots, screen;
  bool help = false;
};

// A refused command line. run_program catches it only around the set-up, adds the usage text and
// returns exit_usage, so it must not be thrown once the body runs.
struct UsageError {
  std::string message;
};

// Messages go through stdio: the iostreams would cost every run their start-up and memory.
void print_error(const std::string& text) { std::fputs(text.c_str(), stderr); }

std::string usage(std::string_view name) {
  return "usage: " + std::string(name) + " [options]\n" +
         "  --display=terminal|window|none   front end (--terminal, --window: the same)\n"
         "  --keys=SCRIPT                    keys typed before the keyboard, e.g. "
         "'abc{Enter}{Esc}'\n"
         "  --keys-file=FILE                 the same, read from a file (line breaks ignored)\n"
         "  --clock=SECONDS                  time of day at start, seconds since midnight\n"
         "  --graphics=auto|kitty|sixel|braille|blocks  how the terminal shows the graphics "
         "screen\n"
         "  --snapshots=DIR                  write NNNN.txt/.attr/.png at every wait\n"
         "  --screen=FILE                    write the last screen as text at the end\n"
         "  --help                           this text\n"
         "Key names: {Enter} {Esc} {Space} {Tab} {Backspace} {Up} {Down} {Left} {Right} {Home}\n"
         "  {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} {Ctrl+A}..{Ctrl+Z} {Ctrl+Break}; {{ is {\n";
}

void set_display(Options& o, const std::string& value) {
  const auto front_end = value_named(kDisplays, value);
  if (!front_end) throw UsageError{"--display must be terminal, window or none"};
#ifdef __EMSCRIPTEN__
  if (front_end == FrontEnd::web && !web_page_available())
    throw UsageError{"--display=web needs the program's web page"};
#endif
  // Naming the same front end twice is accepted, as in --window --display=window; two different
  // ones are refused instead of letting the last one win.
  if (o.display && o.display != front_end)
    throw UsageError{"contradictory front ends: " + std::string(name_of(kDisplays, *o.display)) +
                     " and " + value};
  o.display = front_end;
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    // Without '=' eq is npos, and substr takes the whole argument. Only the first '=' splits, so
    // --keys=a=b gives the value "a=b".
    const std::string name = arg.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? arg.substr(eq + 1) : "";
    // Asks for the '=', not for text after it: --keys= passes with an empty script, while a bare
    // --keys is refused. Options that cannot use an empty value test for it themselves.
    auto need_value = [&] {
      if (!has_value) throw UsageError{name + " needs a value (" + name + "=...)"};
    };
    auto no_value = [&] {
      if (has_value) throw UsageError{name + " takes no value"};
    };
    if (name == "--help" || name == "-h") {
      no_value();
      o.help = true;
    } else if (name == "--display") {
      need_value();
      set_display(o, value);
    } else if (name == "--terminal") {
      no_value();
      set_display(o, "terminal");
    } else if (name == "--window") {
      no_value();
      set_display(o, "window");
    } else if (name == "--keys") {
      need_value();
      if (o.keys) throw UsageError{"--keys given twice"};
      o.keys = value;
    } else if (name == "--keys-file") {
      need_value();
      if (o.keys_file) throw UsageError{"--keys-file given twice"};
      o.keys_file = value;
    } else if (name == "--clock") {
      need_value();
      char* end = nullptr;
      const double s = std::strtod(value.c_str(), &end);
      // *end finds text left after the number, as in "12x". The range is tested in the negative so
      // that NaN, which strtod accepts and which fails every comparison, is refused too.
      if (value.empty() || *end != '\0' || !(s >= 0 && s < 86400))
        throw UsageError{"--clock must be seconds since midnight, 0 to 86399"};
      o.clock = s;
    } else if (name == "--graphics") {
      need_value();
      // There are two layers of optional here: the outer one is empty for an unknown name, the
      // inner one for "auto". So "auto" passes the test below and leaves o.graphics without a
      // value.
      const auto method = value_named(kGraphics, value);
      if (!method) throw UsageError{"--graphics must be auto, kitty, sixel, braille or blocks"};
      o.graphics = *method;
    } else if (name == "--snapshots") {
      need_value();
      if (value.empty()) throw UsageError{"--snapshots needs a directory"};
      o.snapshots = value;
    } else if (name == "--screen") {
      need_value();
      if (value.empty()) throw UsageError{"--screen needs a file name"};
      o.screen = value;
    } else {
      throw UsageError{"unknown option: " + arg};
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (o.keys && o.keys_file) throw UsageError{"--keys and --keys-file cannot be used together"};
  return o;
}

// Reads and parses the whole script and turns a fault in it into a UsageError. No script at all
// gives an empty queue.
std::deque<Key> script_keys(const Options& o) {
  std::string text;
  bool file = false;
  if (o.keys) {
    text = *o.keys;
  } else if (o.keys_file) {
    const auto contents = read_file(*o.keys_file);
    if (!contents) throw UsageError{"cannot read the keys file " + *o.keys_file};
    text = *contents;
    // Tells the parser that the text came from a file, where line breaks are ignored.
    file = true;
  } else {
    return {};
  }
  try {
    const auto keys = parse_key_script(text, file);
    return std::deque<Key>(keys.begin(), keys.end());
  } catch (const KeyScriptError& e) {
    throw UsageError{std::string("bad key script: ") + e.what()};
  }
}

bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  return (x && *x) || (w && *w);
}

// The front end when --display does not name one: the first that applies.
FrontEnd chosen_front_end(const ProgramInfo& info) {
#ifdef __EMSCRIPTEN__
  // In a web page the page is the screen and the keyboard. There is no terminal front end
  // here (and under Node every standard stream looks like a terminal).
  if (web_page_available()) return FrontEnd::web;
  if (info.filter_use) return FrontEnd::filter;
#else
  // Both ends must be a terminal. With only the output redirected, neither this line nor the next
  // applies, and a window is tried.
  if (isatty(0) && isatty(1)) return FrontEnd::terminal;
  if (info.filter_use && !isatty(0)) return FrontEnd::filter;
#endif
  if (has_display() && window_available()) return FrontEnd::window;
  // Headless is never chosen by itself: it has to be asked for with --display=none.
  throw UsageError{"no terminal and no display: run headless with --display=none --keys=..."};
}

std::unique_ptr<Device> make_front_end(const ProgramInfo& info, const Options& o,
                                       std::deque<Key> keys) {
  switch (o.display ? *o.display : chosen_front_end(info)) {
#ifdef __EMSCRIPTEN__
    case FrontEnd::web:
      return make_web_device(WebOptions{std::move(keys), o.clock});
#endif
    case FrontEnd::headless:
      return make_headless_device(std::move(keys), o.clock);
    case FrontEnd::filter:
      // The filter front end is given no keys, so a script is refused here and not silently
      // dropped.
      if (!keys.empty()) throw UsageError{"--keys needs a terminal or --display=none"};
      return make_filter_device(o.clock);
    case FrontEnd::window:
      // A front end named by --display has not been through the tests in chosen_front_end, so its
      // needs are tested here, each with its own message.
      if (!window_available())
        throw UsageError{"this build has no window front end (it was built without SDL2)"};
      if (!has_display()) throw UsageError{"--display=window needs a display (DISPLAY is not set)"};
      return make_window_device(WindowOptions{std::move(keys), o.clock});
    case FrontEnd::terminal:
      // Unlike the automatic choice, a terminal asked for by name does not fall back to a window.
      if (!isatty(0) || !isatty(1))
        throw UsageError{"--display=terminal needs stdin and stdout on a terminal"};
      return make_terminal_device(TerminalOptions{std::move(keys), o.clock, o.graphics});
  }
  return nullptr;
}

// A closed standard descriptor is reopened on /dev/null, so no file of the program takes it.
void reopen_standard_descriptors() {
  // Going upwards matters: open returns the lowest free descriptor, and those below fd are already
  // taken, so null_fd is normally fd itself. dup2 serves for any other result.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

// NNNN.txt, NNNN.attr or NNNN.png: a file of an earlier run's snapshots.
bool is_snapshot_file(const std::string& name) {
  // The first dot at index 4 means there are four characters to test and that substr(5) is in
  // range. "0012.png" passes; "12.png" and "0012.txt.bak" do not.
  const auto dot = name.find('.');
  if (dot != 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const std::string ext = name.substr(5);
  return ext == "txt" || ext == "attr" || ext == "png";
}

void prepare_snapshot_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The directory itself is tested, not ec, so one that was there before is accepted.
  if (!fs::is_directory(dir))
    throw UsageError{"cannot create the snapshot directory " + dir.string()};
  // Clears out old snapshots, so a shorter run does not leave the higher numbers of a longer one
  // among its own. Files with other names stay.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (is_snapshot_file(entry.path().filename().string())) fs::remove(entry.path(), ec);
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info,
                const std::function<void(Console&)>& body) {
  // Comes first, before the run opens any file that could land on descriptors 0 to 2.
  reopen_standard_descriptors();
  // Writing to a pipe whose reader has gone now fails with an error instead of killing the
  // process, so the closing steps below still run.
  signal(SIGPIPE, SIG_IGN);
  Options options;
  std::unique_ptr<Device> front_end;
  try {
    options = parse_options(argc, argv);
    // Help returns before the snapshot directory is touched or a front end started.
    if (options.help) {
      std::fputs(usage(info.name).c_str(), stdout);
      return 0;
    }
    if (options.snapshots) prepare_snapshot_dir(*options.snapshots);
    install_termination_handlers();
    // script_keys is evaluated before make_front_end is entered, so a bad script is refused before
    // any front end starts.
    front_end = make_front_end(info, options, script_keys(options));
  } catch (const UsageError& e) {
    print_error(std::string(info.name) + ": " + e.message + "\n" + usage(info.name));
    return exit_usage;
  } catch (const ProgramExit& e) {  // a front end that cannot start (no display, no terminal)
    print_error(std::string(info.name) + ": " + e.message + "\n");
    return e.status;
  }

  // Snapshots of an interactive run at most a few a second: cycling hints change the screen at
  // every poll. Headless runs record every wait.
  const auto snapshot_interval = options.display == FrontEnd::headless
                                     ? std::nullopt
                                     : std::optional(std::chrono::milliseconds(250));
  // The recorder is outermost, so it sees each screen the console presents, whatever the front
  // end. The console works on this device, which is therefore declared first and destroyed last.
  RecordingDevice device(
      std::make_unique<ReportKeyDevice>(std::move(front_end), std::string(info.name)),
      options.snapshots, options.screen.has_value(), snapshot_interval);
  Console console(device, info.style);
  int status = 0;
  std::string message;
  // The console words the message; the error number becomes the exit status.
  auto report = [&](int number, int position) {
    message = console.report_runtime_error(number, position);
    status = number;
  };
  try {
    // The inner try turns running out of memory into run-time error 7. A RuntimeError or
    // ProgramExit thrown while that is reported still reaches the outer handlers, which a handler
    // beside them would not allow.
    try {
      body(console);
    } catch (const std::bad_alloc&) {
      report(7, 0);
    }
  } catch (const RuntimeError& e) {
    report(e.number, e.position);
    if (!e.detail.empty()) message += "\n" + std::string(info.name) + ": " + e.detail;
  } catch (const ProgramExit& e) {
    status = e.status;
    message = e.message;
  }
  // Output written after the last wait (results, a report) is shown however the run ended.
  try {
    // A ProgramExit from this refresh is dropped, so it cannot replace the status and message
    // already found.
    console.refresh();
  } catch (const ProgramExit&) {
  }
  // A copy, taken before the start mode is restored: the refresh after that would put the restored
  // screen in its place, and --screen is to show the program's own last one.
  const std::optional<Screen> final_screen = device.last_screen();
  if (info.restore_mode_at_end) {
    console.restore_start_mode();
    try {
      console.refresh();
    } catch (const ProgramExit&) {
    }
  }
  // Closing also writes a snapshot still held back, so snapshot_failed is asked only afterwards.
  // Messages follow once the front end has let go of the terminal.
  device.close_inner();
  if (!message.empty()) print_error(message + "\n");
  if (device.snapshot_failed())
    print_error(std::string(info.name) + ": some snapshot files could not be written\n");
  // With no screen presented, the console's current one is written. A failure here gives a message
  // but leaves the exit status alone.
  if (options.screen &&
      !write_file(*options.screen, screen_text(final_screen ? *final_screen : console.screen())))
    print_error(std::string(info.name) + ": cannot write " + options.screen->string() + "\n");
#ifdef __EMSCRIPTEN__
  // A run that waited on the page has left main's caller long ago: the status reaches the
  // host (the page, or Node) only through exit.
  std::exit(status);
#endif
  return status;
}

}  // namespace con
