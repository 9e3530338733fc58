#pragma once
#include <array>
// The graphics screen in a terminal: finding out what the terminal can show (kitty graphics,
// sixel, or neither), and the bytes of each way of showing the 640 x 350 picture — one image
// for kitty and sixel, Unicode braille cells otherwise.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../screen.h"
#include "terminal_frame.h"

namespace con {

enum class GraphicsMethod { kitty, sixel, braille };

// --- choosing the method, once at start ---

// The method that needs no probe: the one asked for (--graphics), or braille inside tmux (which
// does not pass image escapes on to the terminal by default); no value when the terminal is to be
// asked.
std::optional<GraphicsMethod> graphics_without_probe(std::optional<GraphicsMethod> asked,
                                                     bool in_tmux);

// The probe: kitty's query for a 1 x 1 image, then the primary device attributes request (DA1),
// which every terminal answers, as the end marker.
std::string_view graphics_probe();
// Asks for the size of a character cell in pixels (CSI 16 t), then DA1 as the end marker.
std::string_view cell_size_probe();

struct ProbeReplies {
  bool finished = false;                // the DA1 reply came
  bool kitty = false;                   // kitty's OK for the query came before it
  bool sixel = false;                   // DA1 lists attribute 4
  int cell_width = 0, cell_height = 0;  // from a cell size reply, 0 when none came
  std::string other;  // the bytes that were no reply (keys typed meanwhile), in order
};

// What the bytes read from the terminal after a probe say. Bytes after the DA1 reply, and an
// unfinished sequence at the end, are left in `other`.
ProbeReplies read_probe_replies(std::string_view bytes);
// Kitty when it answered OK before DA1, else sixel when DA1 lists it, else braille.
GraphicsMethod probed_method(const ProbeReplies& replies);

// Writes `probe` to `out_fd` and reads the replies from `in_fd` (a terminal in raw mode) until
// the DA1 reply or until `timeout` has passed, whichever is first.
ProbeReplies ask_terminal(int in_fd, int out_fd, std::string_view probe,
                          std::chrono::milliseconds timeout);

// --- the picture an image shows ---

// The screen as 640 x 350 colour indices, text drawn in, and the text cursor when it is visible
// (screen.h), as the window draws it.
std::vector<std::uint8_t> image_pixels(const Screen& screen);
// The same into `pixels`, reusing its buffer.
void image_pixels(const Screen& screen, std::vector<std::uint8_t>& pixels);

// --- kitty graphics ---

// Transmits the picture as 24-bit RGB, zlib-compressed and base64-encoded in chunks of at most
// 4096 bytes, and places it at the cursor under image id `id` and placement 1, replacing what
// that id showed before. The cursor does not move, and the terminal sends no reply.
std::string kitty_image(const std::vector<std::uint8_t>& pixels, unsigned id);
// Deletes image `id` with its placements and data.
std::string kitty_delete(unsigned id);

// --- sixel ---

// The picture padded with black to a whole number of six-row bands.
constexpr int kSixelRows = 354;
// How many rows of the image to send: all 354 when they fit above the terminal's bottom row
// (an image reaching the bottom row would scroll the terminal), else as many whole bands as do.
int sixel_rows(int terminal_rows, int cell_height);
// The picture as one sixel image of `rows` rows (a multiple of 6) with the 16 PC colours as its
// palette, drawn from the cursor; it never moves the sixel cursor below its last band.
std::string sixel_image(const std::vector<std::uint8_t>& pixels, int rows);

// --- braille cells ---

// The 14 rows of a cell fall into the four dot rows as bands of 4, 3, 4 and 3 pixel rows; the
// 8 columns into the two dot columns as 4 and 4.
struct BrailleCell {
  char32_t glyph = U' ';    // U+2800 + dots, or a blank when no pixel is set
  std::uint8_t colour = 7;  // the colour most of the cell's non-black pixels have
};
// The braille cell for the 8 x 14 pixels of the cell at 0-based `row`, `col` of a 640 x 350
// picture: a dot is set when a pixel of its block is not black (colour 0).
BrailleCell braille_cell(const std::vector<std::uint8_t>& pixels, int row, int col);
// The drawing of mode 9 as braille cells in a picture of the text cells, for a screen shown again
// and again: the cells of a text row are worked out anew only when that row's pixels changed
// since the last call (told by a 64-bit hash of the row, so no copy of the picture is kept).
class BrailleCells {
 public:
  // In mode 9, every cell of `picture` that holds no text (a blank, 0x00 or 0xFF) shows the
  // drawing under it as a braille cell in its colour; cells with text keep it.
  void draw(const Screen& screen, TextPicture& picture);

 private:
  bool valid_ = false;
  std::array<std::uint64_t, Screen::rows> row_hash_{};
  std::array<BrailleCell, Screen::rows * Screen::cols> cells_{};
};

}  // namespace con
