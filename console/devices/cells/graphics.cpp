#include "graphics.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "console/font_8x14.h"

namespace con {
namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[14t\x1b[16t";
constexpr std::string_view kAttributesQuery = "\x1b[c";
// Black on black before the probe; after it, back to the line's start, the line erased and the
// attributes reset.
constexpr std::string_view kProbeHidden = "\x1b[0;30;40m";
constexpr std::string_view kProbeErased = "\r\x1b[2K\x1b[0m";
constexpr std::string_view kStringEnd = "\x1b\\";

// Where the sequence starting at `pos` (an ESC) ends, or npos when it is not complete yet.
// An APC string ends with ST (ESC \) or BEL; a CSI sequence with its final byte.
std::size_t sequence_end(std::string_view s, std::size_t pos) {
  if (pos + 1 >= s.size()) return std::string_view::npos;
  if (s[pos + 1] == '_') {
    const std::size_t st = s.find(kStringEnd, pos + 2);
    const std::size_t bel = s.find('\a', pos + 2);
    const std::size_t end = std::min(st == std::string_view::npos ? st : st + 2,
                                     bel == std::string_view::npos ? bel : bel + 1);
    return end;
  }
  if (s[pos + 1] == '[') {
    for (std::size_t j = pos + 2; j < s.size(); ++j) {
      const auto c = static_cast<unsigned char>(s[j]);
      if (c >= 0x40 && c <= 0x7E) return j + 1;
      if (c < 0x20 || c > 0x3F) return j;  // not a CSI sequence after all
    }
    return std::string_view::npos;
  }
  return pos + 1;
}

// The numbers of a parameter string such as "62;4;22".
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out(1, 0);
  for (char c : params) {
    if (c == ';')
      out.push_back(0);
    else if (c >= '0' && c <= '9')
      out.back() = std::min(out.back() * 10 + (c - '0'), 1'000'000);
  }
  return out;
}

// The reply to CSI 16 t (CSI 6 ; height ; width t) or CSI 14 t (CSI 4 ; height ; width t).
std::optional<std::vector<int>> size_reply(std::string_view seq) {
  if (seq.size() < 3 || seq[1] != '[' || seq.back() != 't') return std::nullopt;
  std::vector<int> size = numbers(seq.substr(2, seq.size() - 3));
  if (size.size() != 3 || (size[0] != 6 && size[0] != 4)) return std::nullopt;
  return size;
}

// Kitty's answer to the query: "G" then the keys, ';' and "OK" or an error.
bool kitty_ok(std::string_view apc) {
  if (apc.empty() || apc[0] != 'G') return false;
  const std::size_t semi = apc.find(';');
  if (semi == std::string_view::npos || apc.substr(semi + 1) != "OK") return false;
  const std::string_view keys = apc.substr(1, semi - 1);
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = keys.find(',', from);
    if (keys.substr(from, comma - from) == "i=31") return true;
    if (comma == std::string_view::npos) return false;
    from = comma + 1;
  }
}

// --- encoding ---

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t b = std::uint32_t{data[i]} << 16 |
                            (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < size ? std::uint32_t{data[i + 2]} : 0);
    out += kBase64[b >> 18 & 63];
    out += kBase64[b >> 12 & 63];
    out += i + 1 < size ? kBase64[b >> 6 & 63] : '=';
    out += i + 2 < size ? kBase64[b & 63] : '=';
  }
  return out;
}

constexpr std::size_t kKittyChunk = 4096;

// A PC colour's channel in percent, as sixel colour registers take it.
int percent(std::uint32_t rgb, int shift) {
  return static_cast<int>((((rgb >> shift) & 0xFF) * 100 + 127) / 255);
}

// One colour's sixels across a band, run-length encoded; trailing empty sixels dropped.
void append_sixel_line(std::string& out, const unsigned char* sixels, int width) {
  int end = width;
  while (end > 0 && sixels[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int run = 1;
    while (x + run < end && sixels[x + run] == sixels[x]) ++run;
    const char c = static_cast<char>('?' + sixels[x]);
    if (run >= 4)
      out += '!' + std::to_string(run) + c;
    else
      out.append(static_cast<std::size_t>(run), c);
    x += run;
  }
}

// The 14 rows of a cell: where each of the four dot rows starts (bands of 4, 3, 4, 3).
constexpr std::array<int, 5> kBandStart = {0, 4, 7, 11, 14};
// The braille dot bit of each dot row and column (dots 1-3 and 7 on the left, 4-6 and 8 right).
constexpr std::uint8_t kDots[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

bool holds_text(std::uint8_t ch) { return ch != 0x00 && ch != 0x20 && ch != 0xFF; }

// The widest sixel image sent: a picture scaled up for the widest terminal window.
constexpr int kMaxSixelWidth = 8192;

// The colour most of a cell's non-black pixels have; a tie goes to the higher number.
std::uint8_t most_common_colour(const std::array<int, 16>& count) {
  int colour = 1;
  for (int c = 2; c < 16; ++c)
    if (count[c] >= count[colour]) colour = c;
  return static_cast<std::uint8_t>(colour);
}

// The CP866 block nearest to each set of quarters (1 top left, 2 top right, 4 bottom left, 8
// bottom right): a quarter alone or a diagonal pair keeps its half of the height, as curves are
// read by their height; three quarters are the full block.
constexpr std::uint8_t kBlockOfQuarters[16] = {
    0x20, 0xDF, 0xDF, 0xDF,  // -, TL, TR, top
    0xDC, 0xDD, 0xDB, 0xDB,  // BL, left, TR+BL, three
    0xDC, 0xDB, 0xDE, 0xDB,  // BR, TL+BR, right, three
    0xDC, 0xDB, 0xDB, 0xDB,  // bottom, three, three, full
};

using Glyph = std::array<std::uint8_t, Screen::cell_height>;
struct GlyphHash {
  std::size_t operator()(const Glyph& g) const {
    std::size_t h = 1469598103934665603ull;
    for (std::uint8_t b : g) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};

// The characters whose glyphs are looked for in a drawing: letters, digits, signs — not the
// blanks, the box drawing and block characters or the PC symbols, which a drawing makes by itself.
bool readable_character(int ch) {
  return (ch > 0x20 && ch < 0x7F) || (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF1) ||
         ch == 0xFC;
}

const std::unordered_map<Glyph, std::uint8_t, GlyphHash>& text_glyphs() {
  static const auto table = [] {
    std::unordered_map<Glyph, std::uint8_t, GlyphHash> t;
    for (int ch = 255; ch >= 0; --ch) {
      if (!readable_character(ch)) continue;
      Glyph g;
      std::copy(std::begin(font_8x14[ch]), std::end(font_8x14[ch]), g.begin());
      t[g] = static_cast<std::uint8_t>(ch);  // two alike: the lower code
    }
    return t;
  }();
  return table;
}

}  // namespace

std::optional<GraphicsMethod> graphics_without_probe(std::optional<GraphicsMethod> asked,
                                                     bool in_tmux, const char* term) {
  if (asked) return asked;
  const std::string_view name = term ? term : "";
  if (name == "linux" || name.starts_with("linux-")) return GraphicsMethod::blocks;
  if (in_tmux) return GraphicsMethod::braille;
  return std::nullopt;
}

std::string_view kitty_query() { return kKittyQuery; }
std::string_view cell_size_query() { return kCellSizeQuery; }
std::string_view attributes_query() { return kAttributesQuery; }

std::string startup_probe(bool ask_graphics, bool ask_cell_size) {
  std::string probe(kProbeHidden);
  if (ask_graphics) probe += kKittyQuery;
  if (ask_cell_size) probe += kCellSizeQuery;
  probe += kAttributesQuery;
  probe += kProbeErased;
  return probe;
}

std::string graphics_probe() { return startup_probe(true, true); }

ProbeReplies read_probe_replies(std::string_view bytes) {
  ProbeReplies r;
  std::size_t pos = 0;
  while (pos < bytes.size() && !r.finished) {
    if (bytes[pos] != '\x1b') {
      r.other += bytes[pos++];
      continue;
    }
    const std::size_t end = sequence_end(bytes, pos);
    if (end == std::string_view::npos) break;  // unfinished: left for later
    const std::string_view seq = bytes.substr(pos, end - pos);
    const char final = seq.back();
    if (seq.size() >= 2 && seq[1] == '_') {
      // An application program command: only terminals send those; never a key.
      const std::size_t body_end = final == '\a' ? seq.size() - 1 : seq.size() - 2;
      if (kitty_ok(seq.substr(2, body_end - 2))) r.kitty = true;
    } else if (seq.size() >= 4 && seq[1] == '[' && seq[2] == '?' && final == 'c') {
      const std::vector<int> attributes = numbers(seq.substr(3, seq.size() - 4));
      r.sixel = std::find(attributes.begin() + 1, attributes.end(), 4) != attributes.end();
      r.finished = true;
    } else if (const auto size = size_reply(seq)) {
      ((*size)[0] == 6 ? r.cell_height : r.area_height) = (*size)[1];
      ((*size)[0] == 6 ? r.cell_width : r.area_width) = (*size)[2];
    } else {
      r.other += seq;  // a key's sequence
    }
    pos = end;
  }
  r.other += bytes.substr(pos);
  return r;
}

GraphicsMethod probed_method(const ProbeReplies& replies) {
  if (replies.kitty) return GraphicsMethod::kitty;
  if (replies.sixel) return GraphicsMethod::sixel;
  return GraphicsMethod::braille;
}

void image_pixels(const Screen& screen, std::vector<std::uint8_t>& pixels) {
  if (screen.graphics() && screen.pixels.size() == Screen::width * Screen::height)
    pixels.assign(screen.pixels.begin(), screen.pixels.end());  // reuses the buffer
  else
    pixels = render_pixels(screen);
  render_cursor(screen, pixels.data());
}

std::vector<std::uint8_t> image_pixels(const Screen& screen) {
  std::vector<std::uint8_t> pixels;
  image_pixels(screen, pixels);
  return pixels;
}

std::string kitty_image(const std::vector<std::uint8_t>& pixels, unsigned id, int columns,
                        int cell_rows, int width) {
  // The RGB rows are deflated one at a time with a small window: the whole RGB picture (some
  // 670 KB) is never held, which keeps the terminal front end's memory small.
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 12, 4, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  std::vector<unsigned char> packed;
  width = std::max(width, 1);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  std::array<unsigned char, 4096> chunk{};
  const std::size_t rows = pixels.size() / static_cast<std::size_t>(width);
  bool ok = true;
  for (std::size_t y = 0; y < rows && ok; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c =
          pc_rgb(pixels[y * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
      row[3 * x] = static_cast<unsigned char>(c >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(c);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
    int status;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) ok = false;
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (ok && (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
  }
  deflateEnd(&z);
  if (!ok) return {};
  const std::size_t packed_size = packed.size();
  const std::string data = base64(packed.data(), packed_size);
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += kKittyChunk) {
    const bool last = at + kKittyChunk >= data.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(rows) +
             ",i=" + std::to_string(id) + ",p=1,q=2,C=1,";
      if (columns > 0) out += "c=" + std::to_string(columns) + ',';
      if (cell_rows > 0) out += "r=" + std::to_string(cell_rows) + ',';
    }
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kKittyChunk);
    out += kStringEnd;
  }
  return out;
}

std::string kitty_delete(unsigned id) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2" + std::string(kStringEnd);
}

CellSize sane_cell(CellSize cell) {
  if (cell.width < 1 || cell.height < 1 || cell.width > kLargestCell.width ||
      cell.height > kLargestCell.height)
    return {};
  return cell;
}

CellSize replied_cell_size(const ProbeReplies& replies, int rows, int cols) {
  if (replies.cell_width > 0 && replies.cell_height > 0)
    return sane_cell({replies.cell_width, replies.cell_height});
  if (replies.area_width > 0 && replies.area_height > 0 && rows > 0 && cols > 0 &&
      replies.area_width >= cols && replies.area_height >= rows)
    return sane_cell({replies.area_width / cols, replies.area_height / rows});
  return {};
}

ImageFit sixel_fit(int rows, int cols, CellSize cell) {
  cell = sane_cell(cell);
  if (!cell.known()) cell = kAssumedCell;
  rows = std::clamp(rows, 0, kMostCells);
  cols = std::clamp(cols, 0, kMostCells);
  // At most 1000 cells of 256 pixels: no product below overflows.
  const long area_w = long{cols} * cell.width;
  const long area_h = std::max(rows - 1, 0) * long{cell.height} / 6 * 6;  // whole bands above
  ImageFit fit;
  fit.columns = fit.rows = 0;
  const long factor =
      std::min({area_w / Screen::width, area_h / Screen::height, long{kLargestSixel}});
  if (factor >= 1) {
    fit.width = static_cast<int>(Screen::width * factor);
    fit.height = static_cast<int>(Screen::height * factor);
  } else if (area_w * Screen::height <= area_h * Screen::width) {  // the width limits
    fit.width = static_cast<int>(area_w);
    fit.height = static_cast<int>(area_w * Screen::height / Screen::width);
  } else {
    fit.height = static_cast<int>(area_h);
    fit.width = static_cast<int>(area_h * Screen::width / Screen::height);
  }
  return fit;
}

ImageFit kitty_fit(int rows, int cols, CellSize cell) {
  rows = std::clamp(rows, 1, kMostCells);
  cols = std::clamp(cols, 1, kMostCells);
  cell = sane_cell(cell);
  if (!cell.known()) cell = kAssumedCell;
  const long area_w = long{cols} * cell.width, area_h = long{rows} * cell.height;
  long w = area_w, h = area_h;
  if (area_w * Screen::height <= area_h * Screen::width)  // the width limits
    h = area_w * Screen::height / Screen::width;
  else
    w = area_h * Screen::width / Screen::height;
  // Both sides in whole cells, the nearest to the fitted size: the terminal stretches the picture
  // over exactly those (given one side only, some versions take the picture's own size for the
  // other, not its aspect).
  ImageFit fit;
  fit.columns = static_cast<int>(std::clamp((w + cell.width / 2) / cell.width, 1L, long{cols}));
  fit.rows = static_cast<int>(std::clamp((h + cell.height / 2) / cell.height, 1L, long{rows}));
  // Never fewer cells than the picture's own size needs where the area has them: some terminals
  // (Konsole) show the picture at its own size in those cells and cut what does not fit.
  const long own_columns = (Screen::width + cell.width - 1) / cell.width;
  const long own_rows = (Screen::height + cell.height - 1) / cell.height;
  if (own_columns <= cols && own_rows <= rows) {
    fit.columns = std::max(fit.columns, static_cast<int>(own_columns));
    fit.rows = std::max(fit.rows, static_cast<int>(own_rows));
  }
  fit.width = fit.columns * cell.width;
  fit.height = fit.rows * cell.height;
  return fit;
}

std::vector<std::uint8_t> scale_picture(const std::vector<std::uint8_t>& pixels, int width,
                                        int height) {
  if (width == Screen::width && height == Screen::height) return pixels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(width, 0)) *
                                static_cast<std::size_t>(std::max(height, 0)));
  // The source columns and rows under each target column and row (at least one).
  auto span = [](int i, int target, int source) {
    const int from = i * source / target;
    return std::pair{from, std::max((i + 1) * source / target, from + 1)};
  };
  std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(std::max(width, 0)));
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] = span(x, width, Screen::width);
  for (int y = 0; y < height; ++y) {
    const auto [y0, y1] = span(y, height, Screen::height);
    for (int x = 0; x < width; ++x) {
      const auto [x0, x1] = columns[static_cast<std::size_t>(x)];
      std::array<int, 16> count{};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) ++count[pixels[sy * Screen::width + sx] & 15];
      int colour = 0;
      for (int c = 1; c < 16; ++c)
        if (count[c] > 0 && (colour == 0 || count[c] > count[colour])) colour = c;
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return out;
}

std::string sixel_image(const std::vector<std::uint8_t>& pixels, int width, int height,
                        int cell_height) {
  width = std::clamp(width, 0, kMaxSixelWidth);
  height = std::max(height, 0);
  // The black below the picture: to the end of its last cell row where the cell is known, else
  // of its last band.
  const int rows = cell_height > 0 ? (height + cell_height - 1) / cell_height * cell_height
                                   : (height + 5) / 6 * 6;
  std::string out = "\x1bPq\"1;1;" + std::to_string(width) + ';' + std::to_string(rows);
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = pc_rgb(c);
    out += '#' + std::to_string(c) + ";2;" + std::to_string(percent(rgb, 16)) + ';' +
           std::to_string(percent(rgb, 8)) + ';' + std::to_string(percent(rgb, 0));
  }
  std::vector<std::array<unsigned char, kMaxSixelWidth>> sixels(16);
  for (int top = 0; top < rows; top += 6) {
    for (auto& line : sixels) std::fill_n(line.begin(), width, 0);
    std::uint16_t present = 0;
    for (int dy = 0; dy < 6 && top + dy < rows; ++dy) {
      const int y = top + dy;
      for (int x = 0; x < width; ++x) {
        const int c = y < height ? pixels[static_cast<std::size_t>(y) * width + x] & 15 : 0;
        sixels[c][x] |= static_cast<unsigned char>(1 << dy);
        present |= static_cast<std::uint16_t>(1 << c);
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!(present & (1 << c))) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#' + std::to_string(c);
      append_sixel_line(out, sixels[c].data(), width);
    }
    if (top + 6 < rows) out += '-';  // the next band; none after the last one
  }
  return out + std::string(kStringEnd);
}

BrailleCell braille_cell(const std::vector<std::uint8_t>& pixels, int row, int col) {
  std::uint8_t dots = 0;
  std::array<int, 16> count{};
  for (int band = 0; band < 4; ++band)
    for (int y = kBandStart[band]; y < kBandStart[band + 1]; ++y)
      for (int x = 0; x < Screen::cell_width; ++x) {
        const int c =
            pixels[(row * Screen::cell_height + y) * Screen::width + col * Screen::cell_width + x] &
            15;
        if (c == 0) continue;
        dots |= kDots[band][x / 4];
        ++count[c];
      }
  if (dots == 0) return {};
  return {static_cast<char32_t>(0x2800 + dots), most_common_colour(count)};
}

BrailleCell block_cell(const std::vector<std::uint8_t>& pixels, int row, int col) {
  std::uint8_t quarters = 0;  // 1 top left, 2 top right, 4 bottom left, 8 bottom right
  std::array<int, 16> count{};
  for (int y = 0; y < Screen::cell_height; ++y)
    for (int x = 0; x < Screen::cell_width; ++x) {
      const int c =
          pixels[(row * Screen::cell_height + y) * Screen::width + col * Screen::cell_width + x] &
          15;
      if (c == 0) continue;
      quarters |= static_cast<std::uint8_t>(1 << ((y >= Screen::cell_height / 2) * 2 + (x >= 4)));
      ++count[c];
    }
  if (quarters == 0) return {U' ', 7};
  return {static_cast<char32_t>(kBlockOfQuarters[quarters]), most_common_colour(count)};
}

std::optional<BrailleCell> text_cell(const std::vector<std::uint8_t>& pixels, int row, int col) {
  Glyph glyph{};
  int colour = 0;
  for (int y = 0; y < Screen::cell_height; ++y) {
    std::uint8_t bits = 0;
    for (int x = 0; x < Screen::cell_width; ++x) {
      const int c =
          pixels[(row * Screen::cell_height + y) * Screen::width + col * Screen::cell_width + x] &
          15;
      if (c == 0) continue;
      if (colour != 0 && c != colour) return std::nullopt;  // two colours: a drawing
      colour = c;
      bits |= static_cast<std::uint8_t>(0x80 >> x);
    }
    glyph[static_cast<std::size_t>(y)] = bits;
  }
  if (colour == 0) return std::nullopt;
  const auto& glyphs = text_glyphs();
  const auto found = glyphs.find(glyph);
  if (found == glyphs.end()) return std::nullopt;
  return BrailleCell{static_cast<char32_t>(found->second), static_cast<std::uint8_t>(colour)};
}

void DrawingCells::draw(const Screen& screen, TextPicture& picture) {
  if (!screen.graphics() || screen.pixels.size() != Screen::width * Screen::height) return;
  constexpr std::size_t band = Screen::width * Screen::cell_height;
  for (int row = 0; row < Screen::rows; ++row) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the row's pixels, 8 at a time
    for (std::size_t i = row * band; i < (row + 1) * band; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, &screen.pixels[i], sizeof word);
      hash = (hash ^ word) * 1099511628211ull;
    }
    if (valid_ && hash == row_hash_[row]) continue;
    row_hash_[row] = hash;
    for (int col = 0; col < Screen::cols; ++col) {
      Shown& shown = cells_[static_cast<std::size_t>(row * Screen::cols + col)];
      if (const auto text = text_cell(screen.pixels, row, col)) {
        shown = {0, static_cast<std::uint8_t>(text->glyph), text->colour};
      } else if (blocks_) {
        const BrailleCell b = block_cell(screen.pixels, row, col);
        shown = {0, static_cast<std::uint8_t>(b.glyph), b.colour};
      } else {
        const BrailleCell b = braille_cell(screen.pixels, row, col);
        shown = {b.glyph, ' ', b.colour};
      }
    }
  }
  valid_ = true;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Shown& shown = cells_[i];
    if (holds_text(picture.cells[i].ch) || (shown.glyph == U' ' && shown.ch == ' ')) continue;
    if (shown.glyph != 0 && shown.glyph != U' ')
      picture.glyphs[i] = shown.glyph;
    else
      picture.cells[i].ch = shown.ch;
    picture.cells[i].attr = shown.colour;
  }
}

}  // namespace con
