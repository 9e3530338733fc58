// Whatever a terminal answers to the start-up probe, and whatever size its window claims, the
// picture is fitted inside bounds a real screen could show, without overflow, and drawn. The
// first six bytes are the window: rows, columns (two bytes each) and a cell claimed by the
// window's pixel size (a byte each); the rest is the terminal's answer.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/devices/cells/graphics.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int rows = data[0] << 8 | data[1], cols = data[2] << 8 | data[3];
  const con::CellSize window_cell = con::sane_cell({data[4] * 16, data[5] * 16});
  const std::string_view answer(reinterpret_cast<const char*>(data + 6), size - 6);

  const con::ProbeReplies replies = con::read_probe_replies(answer);
  check(replies.other.size() <= answer.size());
  const con::CellSize replied = con::replied_cell_size(replies, rows, cols);
  check(!replied.known() ||
        (replied.width <= con::kLargestCell.width && replied.height <= con::kLargestCell.height));

  for (const con::CellSize cell : {replied, window_cell}) {
    const con::ImageFit sixel = con::sixel_fit(rows, cols, cell);
    check(sixel.width >= 0 && sixel.height >= 0);
    check(sixel.width <= con::Screen::width * con::kLargestSixel);
    check(sixel.height <= con::Screen::height * con::kLargestSixel);
    const con::ImageFit kitty = con::kitty_fit(rows, cols, cell);
    check(kitty.columns >= 1 && kitty.columns <= con::kMostCells);
    check(kitty.rows >= 1 && kitty.rows <= con::kMostCells);
    check(kitty.width >= kitty.columns && kitty.height >= kitty.rows);
    // The picture at the fitted size, as the terminal gets it (the small ones: the large ones
    // only take longer).
    if (sixel.width * sixel.height <= 2 * con::Screen::width * con::Screen::height) {
      const std::vector<std::uint8_t> pixels(con::Screen::width * con::Screen::height, 9);
      const std::vector<std::uint8_t> scaled =
          con::scale_picture(pixels, sixel.width, sixel.height);
      check(scaled.size() == static_cast<std::size_t>(sixel.width) * sixel.height);
      const std::string image =
          con::sixel_image(scaled, sixel.width, sixel.height, cell.known() ? cell.height : 0);
      check(sixel.width == 0 || sixel.height == 0 || !image.empty());
    }
  }
  return 0;
}
