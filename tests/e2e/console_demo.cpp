// A small program on the console, used to drive the front ends end to end: a framed title,
// line input, numbers, keys, the graphics screen with a polling loop, a delay, a tune and a
// run-time error on request (typing 11 as the number).
#include "console/console.h"
#include "console/run/program.h"
#include "console/single.h"

namespace {

void demo(con::Console& c) {
  c.set_screen_mode(0);
  c.set_color(7, 1);
  c.clear_screen();
  c.print_text("┌──────────┐");
  c.print_newline();
  c.print_text("│Демо пульт│");
  c.print_newline();
  c.print_text("└──────────┘");
  c.print_newline();
  const std::string name = c.input_text("Имя ");
  c.print_text("Привет, ");
  c.print_bytes(name);
  c.print_newline();
  const double x = c.input_number("Число");
  c.print_number(x);
  c.print_newline();
  if (x == 11) c.print_number(con::store_single(con::checked_divide(1, 0)));
  c.print_text("Клавиша g - графика");
  c.print_newline();
  if (c.read_keys(1) == "g") {
    c.set_screen_mode(9);
    c.draw_line(20, 200, 420, 200);
    c.draw_line(0, 0, 639, 349, 12, true);
    c.locate(3, 2);
    c.print_text("H(T0)");
    for (;;) {
      const std::string k = c.poll_key();
      if (k == "\r") break;
      if (k == std::string{'\0', 72}) c.print_text("^");
    }
    c.set_screen_mode(0);
  }
  c.delay(0.5);
  c.play_tune("o3l8CDE");
  c.print_text("Конец");
  c.print_newline();
  c.read_keys(1);
}

}  // namespace

int main(int argc, char** argv) {
  con::ProgramInfo info{"console_demo", con::ConsoleStyle{}, false, false};
  return con::run_program(argc, argv, info, demo);
}
