// detector: the guided design calculation of a frequency detector with tuned coupled circuits.
#include "calculation_pages.h"
#include "console/devices/run.h"

int main(int argc, char** argv) {
  const con::ProgramInfo info{
      .name = "detector",
      .style = con::ConsoleStyle{.scroll_bottom = 24,
                                 .item_layout = true,
                                 .number_format = con::NumberFormat::sixteen_digits,
                                 .graphics_text_colour = 7},
      .restore_mode_at_end = true,
  };
  return con::run_program(argc, argv, info, detector::calculation_dialogue);
}
