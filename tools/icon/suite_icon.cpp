// The suite's icon: a PC monitor whose blue screen shows a step response rising to its level
// over the axes. One drawing, described once as shapes, written as an SVG, as PNG files of the
// launchers' sizes and as a Windows icon (.ico) holding every size. Pixels are the shapes'
// coverage, sampled 8 x 8 times a pixel, so the small sizes stay smooth.
//
//   suite_icon OUTPUT_FOLDER    writes lab-suite.svg, lab-suite-N.png (N = 16 … 256), lab-suite.ico
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The drawing on a 256 x 256 canvas.
struct Colour {
  std::uint8_t r, g, b;
};
constexpr Colour kBezel{0xAA, 0xAA, 0xAA}, kBezelEdge{0x55, 0x55, 0x55};
constexpr Colour kScreen{0x00, 0x00, 0xAA}, kAxes{0xFF, 0xFF, 0xFF}, kCurve{0xFF, 0xFF, 0x55};
constexpr Colour kLevel{0x55, 0xFF, 0xFF};

struct RoundedRect {
  double x0, y0, x1, y1, radius;
  // Clamping moves the point to the nearest spot of the rectangle shrunk by the radius; the point
  // is inside when that spot is no further away than the radius. Along the straight sides this
  // agrees with the box test above, so only the corners are cut. std::clamp needs its bounds in
  // order, so neither side may be shorter than twice the radius: kFoot, 14 high with radius 7, is
  // just at that limit.
  bool contains(double x, double y) const {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const double cx = std::clamp(x, x0 + radius, x1 - radius);
    const double cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  }
};

struct Polyline {
  std::vector<std::array<double, 2>> points;
  double width;
  // True within half the width of any segment, compared as squares to spare a root. Clamping t to
  // the segment's ends gives round caps and joints, which svg_line asks for by name. Neighbouring
  // points must differ, or the division is 0 / 0.
  bool contains(double x, double y) const {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [ax, ay] = points[i - 1];
      const auto [bx, by] = points[i];
      const double dx = bx - ax, dy = by - ay;
      const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      const double px = ax + t * dx - x, py = ay + t * dy - y;
      if (px * px + py * py <= width * width / 4) return true;
    }
    return false;
  }
};

const RoundedRect kCase{8, 28, 248, 212, 22};
const RoundedRect kCaseInner{14, 34, 242, 206, 17};
const RoundedRect kDisplay{28, 46, 228, 194, 8};
// The stand starts at the case's lower edge, y 212, and runs 4 units into the foot; both have one
// colour, so no seam shows.
const RoundedRect kStand{96, 212, 160, 236, 4};
const RoundedRect kFoot{64, 232, 192, 246, 7};

Polyline axes() { return {{{52, 64}, {52, 176}, {212, 176}}, 7}; }
Polyline level() { return {{{52, 88}, {212, 88}}, 3}; }
// h(t) = 1 - e^(-t), t from 0 to 5, over the axes.
Polyline curve() {
  Polyline line{{}, 10};
  for (int i = 0; i <= 40; ++i) {
    const double t = 5.0 * i / 40;
    // y grows downwards, so the rise is subtracted. The curve runs from (54, 174) to about (206,
    // 88.6), just short of its limit 174 - 86 = 88, the y of the level line.
    line.points.push_back({54 + 152 * t / 5, 174 - 86 * (1 - std::exp(-t))});
  }
  return line;
}

// The colour at a point of the canvas, or none outside the drawing: later shapes lie on top.
bool colour_at(double x, double y, Colour& out) {
  // Built on the first call and kept, since this function runs 64 times for each pixel.
  static const Polyline a = axes(), l = level(), c = curve();
  bool hit = false;
  auto paint = [&](bool inside, Colour colour) {
    if (inside) {
      out = colour;
      hit = true;
    }
  };
  // The order of these calls is the stacking order, and svg_file lists the shapes in the same one:
  // a change here needs the same change there. Without a hit, `out` is left as it was.
  paint(kFoot.contains(x, y) || kStand.contains(x, y), kBezelEdge);
  paint(kCase.contains(x, y), kBezelEdge);
  paint(kCaseInner.contains(x, y), kBezel);
  paint(kDisplay.contains(x, y), kScreen);
  paint(l.contains(x, y), kLevel);
  paint(a.contains(x, y), kAxes);
  paint(c.contains(x, y), kCurve);
  return hit;
}

// RGBA rows of the icon at `size` x `size`, each pixel averaged over 8 x 8 samples.
std::vector<std::uint8_t> render(int size) {
  constexpr int kSamples = 8;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  // Canvas units per pixel: 16 for the 16-pixel icon, whose samples then lie 2 units apart, and 1
  // for the 256-pixel one.
  const double scale = 256.0 / size;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          Colour c{};
          if (!colour_at((px + (sx + 0.5) / kSamples) * scale, (py + (sy + 0.5) / kSamples) * scale,
                         c))
            continue;
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      // The colour is averaged over the samples that hit a shape, not over all 64, because PNG
      // keeps colour apart from alpha; otherwise edges would darken. With 16 hits of 64 the colour
      // stays full and alpha is 255 * 16 / 64, rounded to 64. Pixels without a hit keep the zeros
      // of the vector.
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(std::lround(r / a));
        p[1] = static_cast<std::uint8_t>(std::lround(g / a));
        p[2] = static_cast<std::uint8_t>(std::lround(b / a));
      }
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / (kSamples * kSamples)));
    }
  return rgba;
}

// --- PNG, uncompressed (stored deflate blocks): no library needed, and the same bytes always ---

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  // Inverted here and again on return, so a result can be passed back as `crc` to carry on over
  // further data.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// Highest byte first, as PNG and the zlib checksum want it; the .ico fields use the little-endian
// writers further down.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// The length counts the data alone, while the checksum covers the type as well. `type` must have
// four characters.
void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  put32(png, crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

std::string png_file(const std::vector<std::uint8_t>& rgba, int size) {
  std::string raw;
  for (int y = 0; y < size; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>(y) * size * 4]),
               static_cast<std::size_t>(size) * 4);
  }
  std::string z = "\x78\x01";
  // Adler-32 of the unpacked rows, filter bytes included but block headers not. The remainder at
  // each step keeps both sums within 16 bits, so they can be joined into one word.
  std::uint32_t s1 = 1, s2 = 0;
  for (unsigned char c : raw) {
    s1 = (s1 + c) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  // A stored block holds at most 65535 bytes. The 256-pixel icon has 256 * 1025 = 262400 raw
  // bytes: four full blocks and a last one of 260.
  for (std::size_t at = 0; at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    // The lowest bit marks the last block; the zero type bits above it mean stored. The length and
    // its complement follow, low byte first: 260 gives 04 01 FB FE.
    z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>(~n >> 8 & 0xFF);
    z.append(raw, at, n);
  }
  put32(z, s2 << 16 | s1);
  std::string header;
  put32(header, static_cast<std::uint32_t>(size));
  put32(header, static_cast<std::uint32_t>(size));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

// --- the Windows icon: every size as a PNG entry ---

void put16le(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void put32le(std::string& out, std::uint32_t v) {
  put16le(out, v & 0xFFFF);
  put16le(out, v >> 16);
}

std::string ico_file(const std::vector<std::pair<int, std::string>>& pngs) {
  std::string ico;
  put16le(ico, 0);
  put16le(ico, 1);  // an icon
  put16le(ico, static_cast<unsigned>(pngs.size()));
  // Image data starts after the 6-byte header and a 16-byte entry for each image: at 118 for
  // seven. The offsets hold only while the images are appended in the order of their entries.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
  for (const auto& [size, png] : pngs) {
    // The field is one byte wide, and 0 stands for 256.
    ico += static_cast<char>(size >= 256 ? 0 : size);
    ico += static_cast<char>(size >= 256 ? 0 : size);
    ico += '\0';  // no palette
    ico += '\0';
    put16le(ico, 1);   // planes
    put16le(ico, 32);  // bits per pixel
    put32le(ico, static_cast<std::uint32_t>(png.size()));
    put32le(ico, offset);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& entry : pngs) ico += entry.second;
  return ico;
}

// --- SVG: the same shapes ---

std::string hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

std::string svg_rect(const RoundedRect& r, Colour c) {
  char text[200];
  std::snprintf(text, sizeof text,
                "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"/>\n",
                r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, r.radius, hex(c).c_str());
  return text;
}

// Numbers are printed with a decimal point because the program never sets a locale; a decimal
// comma would spoil the point list.
std::string svg_line(const Polyline& p, Colour c) {
  std::string points;
  for (const auto& [x, y] : p.points) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%.2f,%.2f", points.empty() ? "" : " ", x, y);
    points += text;
  }
  char width[16];
  std::snprintf(width, sizeof width, "%g", p.width);
  return "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + hex(c) +
         "\" stroke-width=\"" + width + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

std::string svg_file() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n"
         "  <title>lab-suite</title>\n" +
         svg_rect(kFoot, kBezelEdge) + svg_rect(kStand, kBezelEdge) + svg_rect(kCase, kBezelEdge) +
         svg_rect(kCaseInner, kBezel) + svg_rect(kDisplay, kScreen) + svg_line(level(), kLevel) +
         svg_line(axes(), kAxes) + svg_line(curve(), kCurve) + "</svg>\n";
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // The flush brings out errors of data still buffered. A file that could not be opened gives
  // false here too.
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: suite_icon OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // An existing folder is fine; a failure throws and so does not reach the message below.
  std::filesystem::create_directories(folder);
  bool ok = write(folder / "lab-suite.svg", svg_file());
  std::vector<std::pair<int, std::string>> pngs;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    pngs.emplace_back(size, png_file(render(size), size));
    // `&=` does not short-circuit: after a failed write the remaining files are still tried, and
    // one message reports them all. The bytes kept in `pngs` go unchanged into the .ico.
    ok &= write(folder / ("lab-suite-" + std::to_string(size) + ".png"), pngs.back().second);
  }
  ok &= write(folder / "lab-suite.ico", ico_file(pngs));
  if (!ok) {
    std::fprintf(stderr, "suite_icon: cannot write into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
