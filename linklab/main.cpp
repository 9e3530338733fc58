// linklab: the laboratory work on the typical dynamic links of automatic control systems.
#include <cstdio>

#include "admission_test.h"
#include "console/platform/program_environment.h"
#include "console/run/program.h"
#include "main_menu.h"

namespace {

constexpr con::HelpEntry environment[] = {
    {"LINKLAB_INSTRUCTOR_NAME",
     "the hidden instructor name: typed at the name prompt, it leads straight to the menu "
     "(an empty value: no such name)"},
};
constexpr con::HelpEntry exit_statuses[] = {
    {"6",
     "a run-time error outside an investigation (an answer of the admission test too large "
     "for a whole number); its report is on the screen"},
};

// The line after the report, for the program's own meaning of a status.
constexpr con::ExitReason exit_reasons[] = {
    {6, "переполнение: число в ответе теста слишком велико, вводите номер варианта ответа",
     "overflow: a number in a test answer is too large; type the number of an option"},
};

}  // namespace

int main(int argc, char** argv) {
  const con::ProgramInfo info{
      .name = "linklab",
      .style = con::ConsoleStyle{.scroll_bottom = 24,
                                 .item_layout = true,
                                 .number_format = con::NumberFormat::seven_digits,
                                 .graphics_text_colour = 15},
      .summary = "The laboratory work on the typical dynamic links of automatic control systems.",
      .environment = environment,
      .exit_statuses = exit_statuses,
      .exit_reasons = exit_reasons,
  };
  const auto setting = con::environment_text("LINKLAB_INSTRUCTOR_NAME");
  // A missing setting becomes a null pointer and selects the built-in name; an empty one has to
  // arrive as an empty string, which means no instructor path.
  const auto instructor = linklab::instructor_name_setting(setting ? setting->c_str() : nullptr);
  if (!instructor.notice.empty()) {
    std::fprintf(stderr, "%s\n", instructor.notice.c_str());
    // Flushed before the program starts, so the notice comes ahead of anything the console writes.
    std::fflush(stderr);
  }
  // The console exists only inside this callback, so the test and the menu both run here, and the
  // value run_program returns becomes the exit status. The callback borrows instructor from main,
  // which is still waiting in this call.
  return con::run_program(argc, argv, info, [&](con::Console& console) {
    const linklab::Admission admission = linklab::admission_test(console, instructor.name);
    // A refused student ends the session without seeing the menu.
    if (admission == linklab::Admission::refused) return;
    // An admitted student starts with item 1 highlighted; the instructor starts with none.
    linklab::main_menu(console, admission == linklab::Admission::admitted ? 1 : 0);
  });
}
