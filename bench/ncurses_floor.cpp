// The floor for start-up and memory: the smallest ncurses program that draws one screen and
// waits for a key.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "floor ready");
  refresh();
  getch();
  endwin();
  return 0;
}
