/*
 * Draws the table of five diode types, then lets the user choose one by moving a coloured frame
 * over the first column. Text is placed by character row and lines by pixel, so both sets of
 * numbers have to agree. The table must be drawn before the choice starts, since the frame lies on
 * its grid lines and gives them back their colour on leaving.
 */
#include <array>
#include <string_view>

#include "console/console.h"
#include "opening_pages.h"

namespace detector {
namespace {

struct DiodeRow {
  int text_row;
  std::string_view text;  // type, Ri (Ohm), reverse resistance min (kOhm), qd (mS), fm (MHz)
};

// Bands are 50 pixels high but text rows only 14 (350 / 25), so the rows step unevenly to stay
// inside: row 12 covers pixels 154 to 167, within the band 135 to 185.
constexpr std::array<DiodeRow, 5> diode_rows{{
    {8, "Д 2 Б             167             50              6             150"},
    {12, "Д 2 В             167             60              6             150"},
    {16, "Д 2 Д             125             100             8             150"},
    {19, "Д 2 Ж             118             300             8,5           150"},
    {23, "Д 9 В             100             400             10            150"},
}};

constexpr int grid_colour = 3, frame_colour = 12;
// The grid: six columns of 120 pixels and six bands of 50 pixels from (0, 35) to (600, 335).
constexpr int grid_left = 0, grid_right = 600, grid_top = 35, grid_bottom = 335;
constexpr int column_width = 120, band_height = 50;
// The frame of row index i covers the grid cell of the row's type.
constexpr int frame_top = 85, frame_width = 120, frame_height = 50;

void draw_frame(con::Console& console, int diode_row, int colour) {
  const int top = frame_top + band_height * diode_row;
  console.draw_line(0, top, frame_width, top + frame_height, colour, true);
}

}  // namespace

void show_diode_table(con::Console& console) {
  console.locate(1, 20);
  console.print_text("Выбеpите тип полупpоводникового диода");
  console.print_newline();
  console.locate(2, 3);
  console.print_text("(qд-диффеppенциальная пpоводимость диода, Ri-внутp. сопpотивление диода)");
  console.print_newline();
  console.set_color(11);
  console.locate(5, 4);
  console.print_text("Тип диода        Ri,Ом     Riобp min,кОм     qд,мСм          fm,МГц");
  console.print_newline();
  for (const DiodeRow& row : diode_rows) {
    console.locate(row.text_row, 5);
    console.print_text(row.text);
    console.print_newline();
  }
  for (int y = grid_top; y <= grid_bottom; y += band_height)
    console.draw_line(grid_left, y, grid_right, y, grid_colour);
  for (int x = grid_left; x <= grid_right; x += column_width)
    console.draw_line(x, grid_top, x, grid_bottom, grid_colour);
}

void choose_diode(con::Console& console, int& diode_row) {
  // Second characters of extended keys; alone, the same values are the letters H and P, which the
  // length test below keeps out.
  constexpr char up = 72, down = 80;
  draw_frame(console, diode_row, frame_colour);
  for (;;) {
    const std::string key = console.poll_key();
    if (key == "\r") return;
    if (key.size() != 2 || key[0] != '\0') continue;  // only extended keys move the frame
    const int move = key[1] == up ? -1 : key[1] == down ? 1 : 0;
    if (move == 0) continue;
    // The old frame is repainted first because neighbours share an edge: going from row 0 to 1,
    // the reverse order would leave the new frame's top, y = 135, in the grid colour.
    draw_frame(console, diode_row, grid_colour);
    diode_row += move;
    if (diode_row == -1) diode_row = 4;
    if (diode_row == 5) diode_row = 0;
    draw_frame(console, diode_row, frame_colour);
  }
}

}  // namespace detector
