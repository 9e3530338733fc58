// profile: straightening of a railway track's longitudinal profile, section by section.
#include "console/devices/run.h"
#include "console/line_buffer.h"
#include "straightening.h"

int main(int argc, char** argv) {
  const con::ProgramInfo info{
      .name = "profile",
      .style = con::ConsoleStyle{.scroll_bottom = 25, .item_layout = false, .echo_break = true},
      .filter_use = true,
  };
  return con::run_program(argc, argv, info, [](con::Console& console) {
    con::LineBufferConsole(console).run(profile::straighten_profile);
  });
}
