// profile: straightening of a railway track's longitudinal profile, section by section.
#include "console/line_buffer.h"
#include "console/run/program.h"
#include "straightening.h"

namespace {

// The name rezalt1 here repeats ResultsFile::default_name, which straighten_profile opens; the
// help goes stale if only one of them changes.
constexpr con::HelpEntry files[] = {
    {"rezalt1",
     "the results, written into the current folder in code page 866 with CR LF line ends "
     "(read it with: iconv -f CP866 -t UTF-8 rezalt1)"},
};
// The codes 2 to 5 and 101 are the range of file_error_code. Codes 2 to 5 have no entry in
// exit_reasons below, because file_explanation supplies their text where the error occurs.
constexpr con::HelpEntry exit_statuses[] = {
    {"106", "an answer was not a number of the kind asked for (a comma is no decimal point)"},
    {"205", "a value beyond the range of the program's real numbers"},
    {"2-5, 101", "rezalt1 could not be created or written"},
};

// The line after the report, where the site of the error gives none of its own.
constexpr con::ExitReason exit_reasons[] = {
    {106, "ответ не число нужного вида: введите число цифрами, дробную часть через точку",
     "an answer was not a number of the kind asked for: type digits (a point before a fraction)"},
    {205, "результат вне диапазона чисел программы: проверьте исходные данные",
     "a result beyond the range of the program's numbers: check the input data"},
    {101, "не удалось записать rezalt1: освободите место на диске",
     "cannot write rezalt1: free some disk space"},
};

}  // namespace

int main(int argc, char** argv) {
  // Designated initializers must keep the order in which ProgramInfo declares its fields. The
  // three arrays have static storage, so they outlive info.
  const con::ProgramInfo info{
      .name = "profile",
      .style = con::ConsoleStyle{.scroll_bottom = 25, .item_layout = false, .echo_break = true},
      .filter_use = true,
      .summary = "Straightening of a railway track's longitudinal profile, section by section.",
      .files = files,
      .exit_statuses = exit_statuses,
      .exit_reasons = exit_reasons,
  };
  return con::run_program(argc, argv, info, [](con::Console& console) {
    // The temporary LineBufferConsole lives until run returns, so the references to it kept by
    // ResultsFile and Straightening stay valid for the whole dialogue.
    con::LineBufferConsole(console).run(profile::straighten_profile);
  });
}
