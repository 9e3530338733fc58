// detector: the guided design calculation of a frequency detector with tuned coupled circuits.
#include "calculation_pages.h"
#include "console/run/installed_data.h"
#include "console/run/program.h"
#include "schematic.h"

namespace {

constexpr con::HelpEntry files[] = {
    {"shem.dat",
     "the circuit picture: from the current folder, else from the installation's data folder "
     "(../share/lab-suite beside the folder of the program)"},
};
// While the picture loads, 5 means it does not fit on the screen at its place, 6 and 7 come from
// the file's length alone (65535 bytes already give 7), and 54 from a first byte other than 0xFD.
// A file that is found but cannot be opened also ends in 53.
constexpr con::HelpEntry exit_statuses[] = {
    {"5, 6, 7, 11",
     "a run-time error: invalid operation, overflow, out of memory, division by "
     "zero; its report is on the screen"},
    {"53, 54", "shem.dat was not found, or is not a picture"},
};

// The line after the report, for the program's own meanings of a status.
constexpr con::ExitReason exit_reasons[] = {
    {53, "нет файла картинки shem.dat: положите его в текущую папку или переустановите программу",
     "the picture shem.dat is missing: put it into the current folder or reinstall the program"},
    {54, "shem.dat не картинка этой программы: возьмите файл из её установки",
     "shem.dat is not this program's picture: take the one from its installation"},
};

}  // namespace

int main(int argc, char** argv) {
  const con::ProgramInfo info{
      .name = "detector",
      .style = con::ConsoleStyle{.scroll_bottom = 24,
                                 .item_layout = true,
                                 .number_format = con::NumberFormat::sixteen_digits,
                                 .graphics_text_colour = 7},
      .restore_mode_at_end = true,
      .summary = "Guided design calculation of a frequency detector with tuned coupled circuits.",
      .files = files,
      .exit_statuses = exit_statuses,
      .exit_reasons = exit_reasons,
  };
  // The picture from the current folder, else from the data folder of the installation.
  const auto places = detector::picture_places(con::installed_data_folders(LAB_DATA_FROM_PROGRAM));
  return con::run_program(argc, argv, info, [&](con::Console& console) {
    detector::calculation_dialogue(console, places);
  });
}
