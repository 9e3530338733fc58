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

#include "console/screen.h"
#include "frame.h"

namespace con {

enum class GraphicsMethod { kitty, sixel, braille, blocks };

// --- choosing the method, once at start ---

// The method that needs no probe: the one asked for (--graphics); blocks on the Linux console
// (TERM=linux), whose fonts have no braille; braille inside tmux or GNU screen (`in_tmux`: they
// do not pass image escapes on to the terminal by default). No value when the terminal is to be
// asked.
std::optional<GraphicsMethod> graphics_without_probe(std::optional<GraphicsMethod> asked,
                                                     bool in_tmux, const char* term);

// The parts of the start-up probe: kitty's query for a 1 x 1 image; the text area's and a
// character cell's size in pixels (CSI 14 t, CSI 16 t); the primary device attributes request
// (DA1), which every terminal answers, as the end marker.
std::string_view kitty_query();
std::string_view cell_size_query();
std::string_view attributes_query();
// The probe asking what is wanted, then DA1. It is written in black on black and its line erased
// after it, so that a terminal which shows what it does not understand shows nothing.
std::string startup_probe(bool ask_graphics, bool ask_cell_size);
// Both questions (the probe of a terminal that is to be asked everything).
std::string graphics_probe();

struct ProbeReplies {
  bool finished = false;                // the DA1 reply came
  bool kitty = false;                   // kitty's OK for the query came before it
  bool sixel = false;                   // DA1 lists attribute 4
  int cell_width = 0, cell_height = 0;  // from a cell size reply, 0 when none came
  int area_width = 0, area_height = 0;  // from a text area size reply, 0 when none came
  std::string other;  // the bytes that were no reply (keys typed meanwhile), in order
};

// What the bytes read from the terminal after a probe say. Bytes after the DA1 reply, and an
// unfinished sequence at the end, are left in `other`.
ProbeReplies read_probe_replies(std::string_view bytes);
// Kitty when it answered OK before DA1, else sixel when DA1 lists it, else braille.
GraphicsMethod probed_method(const ProbeReplies& replies);

// --- where the picture goes ---

// A character cell in pixels; 0 when not known.
struct CellSize {
  int width = 0, height = 0;
  bool known() const { return width > 0 && height > 0; }
  friend bool operator==(const CellSize&, const CellSize&) = default;
};
// The largest cell a terminal is believed to have, and the most rows and columns a picture is
// fitted to: sizes from outside (replies, the window size) beyond them are not taken as they
// stand, so a terminal that lies cannot make a picture larger than a real screen could show.
inline constexpr CellSize kLargestCell{128, 256};
inline constexpr int kMostCells = 1000;
// The cell when it is within kLargestCell, else unknown.
CellSize sane_cell(CellSize cell);
// The size of a cell from the replies: the cell size reply, else the text area's size divided by
// the terminal's rows and columns; unknown when neither came.
CellSize replied_cell_size(const ProbeReplies& replies, int rows, int cols);
// The cell size taken when the terminal does not tell it.
inline constexpr CellSize kAssumedCell{8, 16};

// How the 640 x 350 picture is shown in a terminal of `rows` x `cols` cells, from its top-left
// cell: at `width` x `height` pixels, covering `columns` x `rows` cells (0: not told).
struct ImageFit {
  int width = Screen::width, height = Screen::height;
  int columns = 0, rows = 0;
  friend bool operator==(const ImageFit&, const ImageFit&) = default;
};
// Sixel: the picture scaled by the largest whole factor that fits the text area above its last
// row, or where even 1 does not fit, to the largest size that does, the aspect kept; the height
// a whole number of six-pixel bands. Never wider nor taller than that area, nor than
// kLargestSixel.
ImageFit sixel_fit(int rows, int cols, CellSize cell);
inline constexpr int kLargestSixel = 6;  // times the picture's own size at most
// Kitty: the terminal scales the picture over the whole cells nearest to the largest size that
// fits the text area with the aspect kept (the unknown cell taken as 8 x 16), and at least over
// the cells of its own size where the area has them; `width` and `height` are what those cells
// measure. Smaller than the picture, it is to be sent scaled to that size (a terminal may cut
// what it would have to shrink).
ImageFit kitty_fit(int rows, int cols, CellSize cell);

// The picture (640 x 350 colour indices) at `width` x `height`: each pixel the colour most of the
// non-black pixels under it have, black only where all are, so thin lines stay when it shrinks.
std::vector<std::uint8_t> scale_picture(const std::vector<std::uint8_t>& pixels, int width,
                                        int height);

// --- the picture an image shows ---

// The screen as 640 x 350 colour indices, text drawn in, and the text cursor when it is visible
// (screen.h), as the window draws it.
std::vector<std::uint8_t> image_pixels(const Screen& screen);
// The same into `pixels`, reusing its buffer.
void image_pixels(const Screen& screen, std::vector<std::uint8_t>& pixels);

// --- kitty graphics ---

// Transmits the picture as 24-bit RGB, zlib-compressed and base64-encoded in chunks of at most
// 4096 bytes, and places it at the cursor under image id `id` and placement 1, replacing what
// that id showed before, scaled to `columns` x `rows` cells where those are not 0. The cursor
// does not move, and the terminal sends no reply.
// `pixels` are rows of `width` colour indices.
std::string kitty_image(const std::vector<std::uint8_t>& pixels, unsigned id, int columns = 0,
                        int cell_rows = 0, int width = Screen::width);
// Deletes image `id` with its placements and data.
std::string kitty_delete(unsigned id);

// --- sixel ---

// The picture, `width` x `height` colour indices, as one sixel image with the 16 PC colours as its
// palette, drawn from the cursor and padded with black to a whole number of six-row bands, or,
// with the terminal's `cell_height`, of cell rows: a terminal that gives an image whole cells
// (mlterm) fills what the image leaves of its last cell row with its own background. It never
// moves the sixel cursor below its last band.
std::string sixel_image(const std::vector<std::uint8_t>& pixels, int width, int height,
                        int cell_height = 0);

// --- the drawing as text cells ---

// The 14 rows of a cell fall into the four dot rows as bands of 4, 3, 4 and 3 pixel rows; the
// 8 columns into the two dot columns as 4 and 4.
struct BrailleCell {
  char32_t glyph = U' ';    // U+2800 + dots, or a blank when no pixel is set
  std::uint8_t colour = 7;  // the colour most of the cell's non-black pixels have
};
// The braille cell for the 8 x 14 pixels of the cell at 0-based `row`, `col` of a 640 x 350
// picture: a dot is set when a pixel of its block is not black (colour 0).
BrailleCell braille_cell(const std::vector<std::uint8_t>& pixels, int row, int col);
// The same cell in the block characters of CP866 (full, upper, lower, left and right halves):
// the one nearest to which of its four quarters hold a pixel, a quarter alone showing as its half
// of the height. The glyph is a CP866 byte here, 0x20 for a blank.
BrailleCell block_cell(const std::vector<std::uint8_t>& pixels, int row, int col);
// The character whose 8 x 14 glyph the cell's pixels are, in one colour on black (text drawn
// into the picture on the text cells' grid); no value when they are no glyph, or a blank or a
// block or line drawing character.
std::optional<BrailleCell> text_cell(const std::vector<std::uint8_t>& pixels, int row, int col);

// The drawing of mode 9 in a picture of the text cells, for a screen shown again and again: text
// drawn into the picture on the cells' grid as text, the rest as braille or block characters.
// The cells of a text row are worked out anew only when that row's pixels changed since the last
// call (told by a 64-bit hash of the row, so no copy of the picture is kept).
class DrawingCells {
 public:
  explicit DrawingCells(GraphicsMethod method = GraphicsMethod::braille)
      : blocks_(method == GraphicsMethod::blocks) {}
  // In mode 9, every cell of `picture` that holds no text (a blank, 0x00 or 0xFF) shows the
  // drawing under it in its colour; cells with text keep it.
  void draw(const Screen& screen, TextPicture& picture);

 private:
  bool blocks_;
  bool valid_ = false;
  std::array<std::uint64_t, Screen::rows> row_hash_{};
  // Per cell: a CP866 byte (text or a block) when `glyph` is 0, else the braille character.
  struct Shown {
    char32_t glyph = U' ';
    std::uint8_t ch = ' ';
    std::uint8_t colour = 7;
  };
  std::array<Shown, Screen::rows * Screen::cols> cells_{};
};

}  // namespace con
