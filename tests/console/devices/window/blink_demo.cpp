// Blinking text over a line input, for the window's blink and cursor.
#include "console/console.h"
#include "console/run/program.h"

int main(int argc, char** argv) {
  con::ProgramInfo info{"blink_demo", con::ConsoleStyle{}, false, false};
  return con::run_program(argc, argv, info, [](con::Console& c) {
    c.set_screen_mode(0);
    c.set_color(7, 1);
    c.clear_screen();
    c.set_color(16 + 14, 4);  // yellow on red, blinking
    c.print_text("Мигает");
    c.set_color(7, 1);
    c.print_newline();
    c.input_text("Ввод");
  });
}
