// Draws the circuit of the frequency detector (a phase discriminator) and writes it as the
// picture file the detector program shows: a limiter stage feeding two inductively coupled
// tuned circuits, the secondary centre-tapped and fed from the primary through the coupling
// capacitor, the choke from the tap to the middle of the load, two diodes, the load resistors
// with their blocking capacitors, and the output.
//
// usage: schematic_tool OUTPUT   (normally OUTPUT is shem.dat beside the detector binary)
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "canvas.h"
#include "picture_file.h"

namespace schematic {
namespace {

// The picture is placed at (39, 18) of the 640 x 350 screen; 512 x 252 keeps it on the screen
// and the file under the reader's 65 534 bytes (252 rows of 4 x 64 bytes).
constexpr int picture_width = 512, picture_height = 252;

// Colours of the 16-colour palette.
constexpr int wire = 7, coil = 14, capacitor = 11, resistor = 10, diode = 12, stage = 13,
              label = 15, dot = 15, arrow = 14;

// Labels, as the calculation pages name the parts.
constexpr std::string_view label_ck = "Cк", label_ck2 = "Cк2", label_l = "L", label_ldr = "Lдp",
                           label_csv = "Ccв", label_uout = "Uвых", label_ik1 = "Ik1",
                           label_c1 = "C1", label_c2 = "C2", label_r1 = "R1", label_r2 = "R2",
                           label_d = "Д";
// The limiter, its name split over two lines.
const std::string limiter_1 = "О" + std::string("гpани") + "-",
                  limiter_2 = std::string("чител") + "ь";

// Rails of the drawing.
constexpr int top = 60, bottom = 230, tap = 145;
constexpr int coil_start = 85, bump = 10, bumps = 6;  // coils from y 85 to 205

void junction(Canvas& c, int x, int y) { c.disc(x, y, 2, dot); }

void ground(Canvas& c, int x, int y) {
  c.line(x, y, x, y + 10, wire);
  c.line(x - 10, y + 10, x + 10, y + 10, wire);
  c.line(x - 6, y + 14, x + 6, y + 14, wire);
  c.line(x - 2, y + 18, x + 2, y + 18, wire);
}

// A vertical coil on the axis x from coil_start down, its turns bulging to one side.
void vertical_coil(Canvas& c, int x, Half side) {
  for (int i = 0; i < bumps; ++i)
    c.half_circle(x, coil_start + bump + 2 * bump * i, bump, side, coil);
}

// A capacitor in a vertical wire at x, plates centred on y.
void vertical_capacitor(Canvas& c, int x, int y, int y_top, int y_bottom) {
  c.line(x, y_top, x, y - 4, wire);
  c.line(x, y + 4, x, y_bottom, wire);
  for (int d : {-4, -3, 3, 4}) c.line(x - 10, y + d, x + 10, y + d, capacitor);
}

// A resistor in a vertical wire at x, its body from y1 to y2.
void vertical_resistor(Canvas& c, int x, int y1, int y2, int y_top, int y_bottom) {
  c.line(x, y_top, x, y1, wire);
  c.line(x, y2, x, y_bottom, wire);
  c.rectangle(x - 6, y1, x + 6, y2, resistor);
}

// A diode in a horizontal wire, conducting to the right, its triangle from x to x + 16.
void diode_right(Canvas& c, int x, int y) {
  c.triangle(x, y - 8, x, y + 8, x + 16, y, diode);
  c.line(x + 16, y - 8, x + 16, y + 8, diode);
  c.line(x + 17, y - 8, x + 17, y + 8, diode);
}

void draw_limiter(Canvas& c) {
  c.circle(5, 140, 3, label);  // input
  c.line(8, 140, 14, 140, wire);
  c.rectangle(14, 116, 82, 164, stage);
  c.rectangle(15, 117, 81, 163, stage);
  c.text(20, 123, limiter_1, label);
  c.text(20, 139, limiter_2, label);
  ground(c, 48, 164);
  // Output to the top of the primary circuit, with the collector current Ik1.
  c.line(82, 128, 116, 128, wire);
  c.line(116, 128, 116, top, wire);
  c.triangle(94, 124, 94, 132, 100, 128, arrow);
  c.text(88, 131, label_ik1, label);
}

void draw_primary(Canvas& c) {
  c.line(116, top, 180, top, wire);
  vertical_capacitor(c, 136, 145, top, bottom);
  c.text(150, 138, label_ck, label);
  c.line(180, top, 180, coil_start, wire);
  vertical_coil(c, 180, Half::right);
  c.line(180, coil_start + 2 * bump * bumps, 180, bottom, wire);
  c.text(162, 90, label_l, label);
  c.line(136, bottom, 180, bottom, wire);
  ground(c, 158, bottom);
  for (int x : {136, 156}) junction(c, x, top);
  for (int x : {136, 158}) junction(c, x, bottom);
}

// The coupling capacitor from the top of the primary over the coils and down between them to
// the centre tap of the secondary.
void draw_coupling_capacitor(Canvas& c) {
  c.line(156, top, 156, 32, wire);
  c.line(156, 32, 174, 32, wire);
  for (int x : {174, 175, 181, 182}) c.line(x, 22, x, 42, capacitor);
  c.line(182, 32, 200, 32, wire);
  c.line(200, 32, 200, tap, wire);
  c.line(200, tap, 220, tap, wire);
  c.text(166, 6, label_csv, label);
}

void draw_secondary(Canvas& c) {
  c.line(220, top, 220, coil_start, wire);
  vertical_coil(c, 220, Half::left);
  c.line(220, coil_start + 2 * bump * bumps, 220, bottom, wire);
  c.text(226, 90, label_l, label);
  junction(c, 220, tap);
  c.line(220, top, 330, top, wire);
  c.line(220, bottom, 330, bottom, wire);
  vertical_capacitor(c, 270, 100, top, bottom);  // crosses the tap line unconnected
  c.text(284, 93, label_ck2, label);
  junction(c, 270, top);
  junction(c, 270, bottom);
}

// The choke from the centre tap to the middle of the load.
void draw_choke(Canvas& c) {
  c.line(220, tap, 318, tap, wire);
  for (int i = 0; i < 3; ++i) c.half_circle(328 + 2 * bump * i, tap, bump, Half::top, coil);
  c.line(378, tap, 420, tap, wire);
  c.text(336, 117, label_ldr, label);
}

void draw_diodes_and_load(Canvas& c) {
  const std::string d1 = std::string(label_d) + "1", d2 = std::string(label_d) + "2";
  constexpr int terminal = 502;
  diode_right(c, 330, top);
  c.text(330, 40, d1, label);
  diode_right(c, 330, bottom);
  c.text(330, 210, d2, label);
  c.line(348, top, terminal - 3, top, wire);
  c.line(348, bottom, terminal - 3, bottom, wire);

  vertical_resistor(c, 420, 84, 120, top, tap);
  c.text(394, 95, label_r1, label);
  vertical_resistor(c, 420, 170, 206, tap, bottom);
  c.text(394, 181, label_r2, label);
  vertical_capacitor(c, 460, 102, top, tap);
  c.text(474, 95, label_c1, label);
  vertical_capacitor(c, 460, 188, tap, bottom);
  c.text(474, 181, label_c2, label);
  c.line(420, tap, 460, tap, wire);
  for (int x : {420, 460}) {
    junction(c, x, top);
    junction(c, x, tap);
    junction(c, x, bottom);
  }
  ground(c, 482, bottom);
  junction(c, 482, bottom);

  // The output terminals and the output voltage between them.
  c.circle(terminal, top, 3, label);
  c.circle(terminal, bottom, 3, label);
  constexpr int arrow_x = terminal + 5;
  c.line(arrow_x, top + 8, arrow_x, bottom - 12, arrow);
  c.triangle(arrow_x - 4, bottom - 14, arrow_x + 4, bottom - 14, arrow_x, bottom - 6, arrow);
  c.text(470, 119, label_uout, label);  // beside the arrow, clear of the load's middle
}

Canvas detector_circuit() {
  Canvas c(picture_width, picture_height);
  draw_limiter(c);
  draw_primary(c);
  draw_coupling_capacitor(c);
  draw_secondary(c);
  draw_choke(c);
  draw_diodes_and_load(c);
  return c;
}

}  // namespace
}  // namespace schematic

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: schematic_tool OUTPUT\n";
    return 2;
  }
  const std::string file = schematic::picture_file(schematic::detector_circuit());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::cerr << "schematic_tool: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
