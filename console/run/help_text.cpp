#include "help_text.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace con {
namespace {

// Every line of the help ends before this column, so that it fits an 80-column terminal
// without the terminal wrapping it.
constexpr std::size_t help_width = 79;
constexpr std::size_t option_column = 24, term_column = 15;

constexpr HelpEntry options[] = {
    {"--display=terminal|window|none",
     "the front end (--terminal, --window: the same); without it, the terminal, else a window "
     "when a display is set"},
    {"--keys=SCRIPT",
     "keys typed before the keyboard, e.g. 'abc{Enter}{Esc}' (key names "
     "below)"},
    {"--keys-file=FILE", "the same, read from a file (line breaks ignored)"},
    {"--clock=SECONDS", "the time of day at start, in seconds since midnight"},
    {"--graphics=auto|kitty|sixel|braille|blocks", "how the terminal shows the graphics screen"},
    {"--aspect=native|4:3",
     "the picture in the window: square pixels, or in the 4:3 shape of the screen it was made "
     "for"},
    {"--snapshots=DIR", "write NNNN.txt, .attr and .png at every wait"},
    {"--screen=FILE", "write the last screen as text at the end"},
    {"-h, --help", "print this text and exit"},
    {"--version", "print the program's name and version and exit"},
};

constexpr std::string_view key_names =
    "Key names in a SCRIPT: {Enter} {Esc} {Space} {Tab} {Backspace} {Up} {Down} {Left} {Right} "
    "{Home} "
    "{End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} {Ctrl+A}..{Ctrl+Z} {Ctrl+Break}; {{ is {.";
// The keys the front ends keep for themselves, for the program `name`.
std::string front_end_keys(std::string_view name) {
  return "F12 (Print Screen in the window) saves the screen for a report in the current "
         "folder: " +
         std::string(name) +
         "-YYYYMMDD-HHMMSS-NN-SCREEN.png, with .txt for a text screen, .xlsx (a workbook) and "
         ".csv for its numbers and .svg (a figure) for a plot. In the "
         "window, F11 or Alt+Enter switches full screen.";
}

// What the system adds: where a window can open, and how a run is ended from outside.
#ifdef _WIN32
constexpr std::span<const HelpEntry> common_environment{};
constexpr HelpEntry ended_from_outside{
    "129, 130, 143",
    "the console window was closed (129), Ctrl+C or Ctrl+Break came to a run without the "
    "console front end (130), the user logged off or Windows shut down (143); files are closed "
    "and the console restored first"};
#else
constexpr HelpEntry common_environment[] = {
    {"DISPLAY, WAYLAND_DISPLAY", "without a terminal, a window opens when one is set"},
};
constexpr HelpEntry ended_from_outside{
    "128+N",
    "ended by signal N (SIGTERM, SIGHUP, SIGINT, SIGPIPE and every other whose default ends a "
    "process; SIGXFSZ is ignored); files are closed and the terminal restored first"};
#endif

// The number an exit status's term starts with ("2-5, 101": 2; "128+N": 128), for their order.
int first_number(std::string_view term) {
  int n = 0;
  for (std::size_t i = 0; i < term.size() && term[i] >= '0' && term[i] <= '9'; ++i)
    n = n * 10 + (term[i] - '0');
  return n;
}

// The columns a UTF-8 text takes: one per character.
std::size_t columns(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// `text` wrapped at blanks into lines of at most `width` columns: the first after `first`
// blanks, the others after `indent`.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width,
                    std::size_t first) {
  std::string out, line;
  auto flush = [&] {
    out += std::string(out.empty() ? first : indent, ' ') + line + "\n";
    line.clear();
  };
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (word.empty()) continue;
    const std::size_t at = out.empty() ? first : indent;
    if (!line.empty() && at + columns(line) + 1 + columns(word) > width) flush();
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) flush();
  return out;
}

// The entries in two columns: the term after two blanks, its text from `column` on, wrapped at
// blanks to stay within `width` columns; a term too long for its column has its text below it.
std::string two_columns(std::span<const HelpEntry> entries, std::size_t column, std::size_t width) {
  std::string out;
  for (const HelpEntry& e : entries) {
    std::string text = wrapped(e.text, column, width, column);
    const std::string term = "  " + std::string(e.term);
    if (columns(term) + 2 <= column) {
      text.replace(0, columns(term), term);
    } else {
      text = term + "\n" + text;
    }
    out += text;
  }
  return out;
}

std::string section(std::string_view title, std::span<const HelpEntry> first,
                    std::span<const HelpEntry> second = {}) {
  std::vector<HelpEntry> entries(first.begin(), first.end());
  entries.insert(entries.end(), second.begin(), second.end());
  if (entries.empty()) return {};
  return "\n" + std::string(title) + ":\n" + two_columns(entries, term_column, help_width);
}

}  // namespace

std::string help_text(const ProgramInfo& info) {
  const std::string name(info.name);
  std::string out = "Usage: " + name + " [OPTION]...\n";
  if (info.filter_use)
    out += "  or:  " + name + " [OPTION]... < ANSWERS   (the dialogue as text on stdout)\n";
  out += wrapped(info.summary, 0, help_width, 0);
  out += "\nOptions:\n" + two_columns(options, option_column, help_width);
  out += wrapped(key_names, 2, help_width, 0);
  out += wrapped(front_end_keys(info.name), 2, help_width, 0);
  out += section("Environment", info.environment, common_environment);
  out += section("Files", info.files);
  const HelpEntry normal[] = {{"0", "the program ended normally"}};
  const HelpEntry ran_out = info.filter_use
                                ? HelpEntry{"124",
                                            "the keys of --keys ran out in a headless "
                                            "run, or the answers on stdin ended"}
                                : HelpEntry{"124", "the keys of --keys ran out in a headless run"};
  const HelpEntry contract[] = {
      ran_out,
      ended_from_outside,
      {"255", "Ctrl+C (Ctrl+Break) was pressed, or the window was closed"},
      {"74",
       "snapshots, the --screen file or the dialogue on stdout could not all be written, in a "
       "run that would have ended with 0 or 124"},
      {"2",
       "the command line was refused (also a fault in the key script, a snapshot folder or "
       "screen file that cannot be used)"},
  };
  std::vector<HelpEntry> statuses(std::begin(normal), std::end(normal));
  statuses.insert(statuses.end(), info.exit_statuses.begin(), info.exit_statuses.end());
  statuses.insert(statuses.end(), std::begin(contract), std::end(contract));
  std::stable_sort(statuses.begin(), statuses.end(), [](const HelpEntry& a, const HelpEntry& b) {
    // The bare number before a list that starts with it.
    return std::pair(first_number(a.term), a.term.size()) <
           std::pair(first_number(b.term), b.term.size());
  });
  out += section("Exit status", statuses);
  return out;
}

std::string version_text(const ProgramInfo& info) {
  return std::string(info.name) + " (" LAB_PACKAGE ") " LAB_VERSION "\n";
}

}  // namespace con
