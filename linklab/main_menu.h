#pragma once
// The menu of the four investigations and the exit, with the program's error trap.
namespace con {
class Console;
}

namespace linklab {

// Runs the menu with item `menu_position` highlighted (0: none) until Esc or the exit item.
// A run-time failure inside an investigation shows the error screen and restarts the menu.
void main_menu(con::Console& console, int menu_position);

void show_key_hint(con::Console& console);
void error_screen(con::Console& console);

}  // namespace linklab
