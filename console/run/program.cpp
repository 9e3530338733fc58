#include "program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "console/devices/front_ends.h"
#include "console/devices/script_keys.h"
#include "console/errors.h"
#include "console/key_script.h"
#include "console/platform/desktop_start.h"
#include "console/platform/input_stream.h"
#include "console/platform/program_environment.h"
#include "console/platform/signals.h"
#include "console/system_reason.h"
#include "console/utf8_path.h"
#include "help_text.h"
#include "recording_device.h"
#include "report_key.h"
#include "snapshot_files.h"
#include "snapshot_folder.h"

#ifdef __EMSCRIPTEN__
#endif

namespace con {
namespace {

namespace fs = std::filesystem;

enum class FrontEnd {
  terminal,
  window,
  headless,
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
constexpr Named<WindowAspect> kAspects[] = {{"native", WindowAspect::native},
                                            {"4:3", WindowAspect::four_thirds}};

template <typename T, std::size_t N>
std::optional<T> value_named(const Named<T> (&table)[N], std::string_view name) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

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
  WindowAspect aspect = WindowAspect::native;
  bool help = false, version = false;
};

struct UsageError {
  std::string message;
};

std::string error_text(int error) { return std::strerror(error); }

// The lines of a message.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// Messages go through stdio: the iostreams would cost every run their start-up and memory.
// Each line begins with the program's name.
void print_error(std::string_view name, std::string_view text) {
  std::string out;
  for (const std::string& line : lines_of(text)) out += std::string(name) + ": " + line + "\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

void set_display(Options& o, const std::string& value) {
  const auto front_end = value_named(kDisplays, value);
  if (!front_end) throw UsageError{"--display must be terminal, window or none"};
#ifdef __EMSCRIPTEN__
  if (front_end == FrontEnd::web && !web_page_available())
    throw UsageError{"--display=web needs the program's web page"};
#endif
  if (o.display && o.display != front_end)
    throw UsageError{"contradictory front ends: " + std::string(name_of(kDisplays, *o.display)) +
                     " and " + value};
  o.display = front_end;
}

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? arg.substr(eq + 1) : "";
    auto need_value = [&] {
      if (!has_value) throw UsageError{name + " needs a value (" + name + "=...)"};
    };
    auto no_value = [&] {
      if (has_value) throw UsageError{name + " takes no value"};
    };
    if (name == "--help" || name == "-h") {
      no_value();
      o.help = true;
    } else if (name == "--version") {
      no_value();
      o.version = true;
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
      if (value.empty() || *end != '\0' || !(s >= 0 && s < 86400))
        throw UsageError{"--clock must be seconds since midnight, 0 to 86399"};
      o.clock = s;
    } else if (name == "--graphics") {
      need_value();
      const auto method = value_named(kGraphics, value);
      if (!method) throw UsageError{"--graphics must be auto, kitty, sixel, braille or blocks"};
      o.graphics = *method;
    } else if (name == "--aspect") {
      need_value();
      const auto aspect = value_named(kAspects, value);
      if (!aspect) throw UsageError{"--aspect must be native or 4:3"};
      o.aspect = *aspect;
    } else if (name == "--snapshots") {
      need_value();
      if (value.empty()) throw UsageError{"--snapshots needs a directory"};
      o.snapshots = path_from_utf8(value);
    } else if (name == "--screen") {
      need_value();
      if (value.empty()) throw UsageError{"--screen needs a file name"};
      o.screen = path_from_utf8(value);
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError{"unknown option: " + arg};
    } else {
      throw UsageError{"unexpected argument: " + arg + " (the program takes options only)"};
    }
  }
  if (o.keys && o.keys_file) throw UsageError{"--keys and --keys-file cannot be used together"};
  return o;
}

ScriptKeys script_keys(const Options& o) {
  try {
    if (o.keys) return ScriptKeys(*o.keys);
    if (!o.keys_file) return {};
    InputStream file(*o.keys_file);
    if (!file.is_open())
      throw UsageError{"cannot read the keys file " + *o.keys_file + ": " +
                       error_text(file.error())};
    return ScriptKeys(std::move(file), *o.keys_file);
  } catch (const KeyScriptError& e) {
    throw UsageError{std::string("bad key script: ") + e.what()};
  }
}

// The last screen's file can be written: a file that may be written, or a new one in a folder
// that may be written in.
void check_screen_file(const fs::path& file) {
  auto refuse = [&](const std::string& why) {
    throw UsageError{"cannot write the screen to " + utf8_from_path(file) + ": " + why};
  };
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) refuse("it is a folder");
  if (fs::exists(status)) {
    if (const int error = write_access_error(file)) refuse(error_text(error));
    return;
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) refuse("no folder " + utf8_from_path(folder));
  if (const int error = write_access_error(folder)) refuse(error_text(error));
}

// Whether the dialogue runs on the terminal of stdin while stdout goes elsewhere: a program
// with a transcript (`profile | tee log`) shows its screen there and writes the transcript to
// stdout at the end.
bool terminal_beside_stdout(const ProgramInfo& info) {
  return info.filter_use && is_interactive(0) && !is_interactive(1);
}

// The front end when --display does not name one: the first that applies.
FrontEnd chosen_front_end(const ProgramInfo& info) {
#ifdef __EMSCRIPTEN__
  // In a web page the page is the screen and the keyboard. There is no terminal front end
  // here (and under Node every standard stream looks like a terminal).
  if (web_page_available()) return FrontEnd::web;
  if (info.filter_use) return FrontEnd::filter;
#else
  if (window_program()) return FrontEnd::window;
  if (is_interactive(0) && is_interactive(1)) return FrontEnd::terminal;
  if (info.filter_use) return is_interactive(0) ? FrontEnd::terminal : FrontEnd::filter;
#endif
  if (display_available() && window_available()) return FrontEnd::window;
  throw UsageError{"no terminal and no display: run headless with --display=none --keys=..."};
}

std::unique_ptr<Device> make_front_end(const ProgramInfo& info, const Options& o,
                                       FrontEnd front_end, ScriptKeys keys) {
  switch (front_end) {
#ifdef __EMSCRIPTEN__
    case FrontEnd::web:
      return make_web_device(WebOptions{std::move(keys), o.clock});
#endif
    case FrontEnd::headless:
      return make_headless_device(std::move(keys), o.clock);
    case FrontEnd::filter:
      if (o.keys || o.keys_file) throw UsageError{"--keys needs a terminal or --display=none"};
      return make_filter_device(o.clock);
    case FrontEnd::window:
      if (!window_available())
        throw UsageError{"this build has no window front end (it was built without SDL2)"};
      if (!display_available())
        throw UsageError{"--display=window needs a display (DISPLAY is not set)"};
      return make_window_device(WindowOptions{std::move(keys), o.clock, o.aspect});
    case FrontEnd::terminal:
      if (!is_interactive(0) || !(is_interactive(1) || terminal_beside_stdout(info)))
        throw UsageError{"--display=terminal needs stdin and stdout on a terminal"};
      return make_terminal_device(
          TerminalOptions{std::move(keys), o.clock, o.graphics, terminal_beside_stdout(info)});
  }
  return nullptr;
}

// The command line of the program started again in a terminal: the same without the window
// asked for, so that it takes the terminal.
std::vector<std::string> without_window_option(std::vector<std::string> args) {
  std::erase_if(
      args, [](const std::string& arg) { return arg == "--window" || arg == "--display=window"; });
  return args;
}

// A window that cannot open for a program the desktop started (whose stderr nobody reads, the
// reason already written there): the program goes on in the desktop's terminal emulator, and
// the run ends with 0 once that has started; else the desktop shows why, and the run ends with
// `status`.
int without_window(const ProgramInfo& info, const std::vector<std::string>& args,
                   const std::string& why, int status) {
  if (!started_by_desktop()) return status;
  if (restart_in_terminal_emulator(without_window_option(args))) return 0;
  const std::string explanation =
      bilingual("окно не открылось, а эмулятора терминала нет: запустите программу в терминале",
                "no window could open and there is no terminal emulator: start the program in a "
                "terminal");
  print_error(info.name, explanation);
  notify_desktop(std::string(info.name), why + "\n" + explanation);
  return status;
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info,
                const std::function<void(Console&)>& body) {
  prepare_standard_streams();
  if (window_program()) enter_documents_folder();
  Options options;
  std::vector<std::string> args;
  FrontEnd chosen = FrontEnd::headless;
  bool opening_window = false;
  std::unique_ptr<Device> front_end;
  std::optional<SnapshotFolder> snapshots;
  try {
    args = program_arguments(argc, argv);
    options = parse_options(args);
    if (options.help || options.version) {
      std::fputs((options.help ? help_text(info) : version_text(info)).c_str(), stdout);
      return 0;
    }
    // From here on a signal ends the run as a wait would, also while a keys file is read.
    install_termination_handlers();
    chosen = options.display ? *options.display : chosen_front_end(info);
    if (options.screen) check_screen_file(*options.screen);
    ScriptKeys keys = script_keys(options);
    if (options.snapshots) snapshots.emplace(*options.snapshots);
    opening_window = chosen == FrontEnd::window;
    front_end = make_front_end(info, options, chosen, std::move(keys));
    opening_window = false;
    // An earlier run's snapshots go only once nothing else can refuse the command line.
    if (snapshots) snapshots->remove_former_snapshots();
  } catch (const UsageError& e) {
    print_error(info.name, e.message);
    std::fprintf(stderr, "Try '%.*s --help' for more information.\n",
                 static_cast<int>(info.name.size()), info.name.data());
    std::fflush(stderr);
    return opening_window ? without_window(info, args, e.message, exit_usage) : exit_usage;
  } catch (const SnapshotFolderRefused& e) {
    print_error(info.name, e.what());
    return exit_usage;
  } catch (const ProgramExit& e) {  // a front end that cannot start, a signal meanwhile
    if (!e.message.empty()) print_error(info.name, e.message);
    return opening_window && !termination_status() ? without_window(info, args, e.message, e.status)
                                                   : e.status;
  }

  // Snapshots of an interactive run at most a few a second: cycling hints change the screen at
  // every poll. Headless runs record every wait.
  const auto snapshot_interval = options.display == FrontEnd::headless
                                     ? std::nullopt
                                     : std::optional(std::chrono::milliseconds(250));
  RecordingDevice device(
      std::make_unique<ReportKeyDevice>(std::move(front_end), std::string(info.name)),
      std::move(snapshots), options.screen.has_value(), snapshot_interval);
  if (chosen == FrontEnd::terminal && terminal_beside_stdout(info))
    device.keep_transcript_for_stdout();
  Console console(device, info.style);
  int status = 0;
  std::string message;      // for stderr
  std::string report;       // the line of `message` that the screen shows too
  std::string explanation;  // after a report: what went wrong and what to do
  auto runtime_report = [&](int number, int position, const std::string& why = {}) {
    message = report = console.report_runtime_error(number, position);
    status = number;
    explanation = why.empty() ? exit_explanation(number, info.exit_reasons) : why;
  };
  try {
    try {
      body(console);
    } catch (const std::bad_alloc&) {
      runtime_report(7, 0);
    }
  } catch (const RuntimeError& e) {
    runtime_report(e.number, e.position, e.explanation);
    if (!e.detail.empty()) message += "\n" + e.detail;
  } catch (const ProgramExit& e) {
    status = e.status;
    message = e.message;
    report = e.report;
    if (!report.empty())
      explanation =
          e.explanation.empty() ? exit_explanation(status, info.exit_reasons) : e.explanation;
  } catch (const KeyScriptError& e) {  // found where the run reached it in a stream
    status = exit_usage;
    message = std::string("bad key script: ") + e.what();
  } catch (const std::bad_alloc&) {  // again, while the report of the first was shown
    status = 7;
    message = "runtime error 7: out of memory";
  }
  // Output written after the last wait (results, a report) is shown however the run ended; a
  // front end that cannot draw it for want of memory leaves the report to stderr.
  try {
    console.refresh();
  } catch (const ProgramExit&) {
  } catch (const std::bad_alloc&) {
  }
  const std::optional<Screen> final_screen = device.last_screen();
  // A window would take the report with it: it shows the rest of the message below the report
  // and stays until the user has read it.
  if (!explanation.empty()) device.explain_end(explanation);
  if (!message.empty() && device.vanishes_at_end()) {
    for (const std::string& line : lines_of(message))
      if (line != report) console.report_line(line);
    device.hold_final_screen(console.screen());
  }
  if (info.restore_mode_at_end) {
    console.restore_start_mode();
    try {
      console.refresh();
    } catch (const ProgramExit&) {
    } catch (const std::bad_alloc&) {
    }
  }
  // The terminal leaves the last screen behind: a report still on it is not repeated on
  // stderr when stderr writes to the same terminal.
  const bool report_left_in_view = !report.empty() && device.leaves_screen_beside_stderr() &&
                                   screen_text(console.screen()).find(report) != std::string::npos;
  // Output that could not be written makes a run that would end with 0 or 124 end with 74.
  std::vector<std::string> failures;
  if (std::string failure = device.close_inner(); !failure.empty()) failures.push_back(failure);
  if (report_left_in_view) {
    std::string rest;
    for (const std::string& line : lines_of(message))
      if (line != report) rest += (rest.empty() ? "" : "\n") + line;
    message = rest;
  }
  if (!explanation.empty()) message += (message.empty() ? "" : "\n") + explanation;
  if (!message.empty()) print_error(info.name, message);
  if (!device.snapshot_failure().empty()) failures.push_back(device.snapshot_failure());
  if (options.screen) {
    const std::string text = screen_text(final_screen ? *final_screen : console.screen());
    if (!write_file(*options.screen, text)) {
      const int error = errno;
      // A signal that ended a blocking open or write (a FIFO nobody reads) ends the run as
      // that signal, not as a failed write.
      if (error == EINTR && termination_status())
        status = termination_status();
      else
        failures.push_back("cannot write the screen to " + options.screen->string() + ": " +
                           std::strerror(error));
    }
  }
  for (const std::string& failure : failures) print_error(info.name, failure);
  if (!failures.empty() && (status == 0 || status == exit_input_ran_out))
    status = exit_output_failed;
  // A program the desktop started again in a terminal emulator takes that terminal with it when
  // it ends: what it said at its end stays until it has been read.
  if ((!message.empty() || !failures.empty()) && started_again_in_terminal()) {
    print_error(info.name,
                bilingual("нажмите Enter, чтобы закрыть окно", "press Enter to close the window"));
    wait_for_enter();
  }
#ifdef __EMSCRIPTEN__
  // A run that waited on the page has left main's caller long ago: the status reaches the
  // host (the page, or Node) only through exit.
  std::exit(status);
#endif
  return status;
}

}  // namespace con
