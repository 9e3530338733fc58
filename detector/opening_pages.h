#pragma once
// The two opening pages on the graphics screen: the title and instruction page, and the diode
// table with the frame the arrow keys move.
namespace con {
class Console;
}

namespace detector {

// The title and the five rules for working with the program, in light grey.
void show_title_page(con::Console& console);

// The five diode types in their ruled grid; leaves the text colour at 11.
void show_diode_table(con::Console& console);

// Moves the frame over the table rows with the Up and Down arrows (wrapping at both ends)
// until Enter; `diode_row` (0-4) is the framed row, kept for the rest of the run.
void choose_diode(con::Console& console, int& diode_row);

}  // namespace detector
