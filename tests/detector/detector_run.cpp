/*
 * Starts detector in a prepared directory and works out, independently of it, what its text screen
 * should show. Placing calls move a cursor over a grid of 25 rows by 80 columns, and items, typed
 * text and formatted numbers all end up in put, which fills a character and its colour together.
 * UTF-8 is decoded on the way in, so that one cell is one character, and encoded again for the
 * comparison with snapshot text. The search and difference helpers then work on those finished
 * lines.
 */
#include "detector_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace detector_test {
namespace fs = std::filesystem;

std::string generated_picture() { return e2e::read_file(DETECTOR_PICTURE); }

DetectorRun run_detector(const std::string& keys, const std::optional<std::string>& picture) {
  static int count = 0;  // a folder of its own for each run of a test
  const fs::path dir = e2e::fresh_dir("-" + std::to_string(++count));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // run starts.
  if (picture) std::ofstream(dir / "shem.dat", std::ios::binary) << *picture;
  return run_detector_in(dir, keys);
}

DetectorRun run_detector_in(const std::filesystem::path& dir, const std::string& keys) {
  e2e::HeadlessOptions options;
  options.dir = dir;
  return e2e::run_headless(DETECTOR_BIN, keys, options);
}

std::string sixteen_digits(float value) {
  const double v = value;
  const std::string sign = v < 0 ? "-" : " ";
  const double m = std::fabs(v);
  char buf[64];
  // The limit is 2^52, a 16-digit number, so whole values below it print in full. Zero takes this
  // path too and gives " 0 "; larger whole values fall through to the exponent form.
  if (m == std::floor(m) && m < 4503599627370496.0) {
    std::snprintf(buf, sizeof buf, "%.0f", m);
    return sign + buf + " ";
  }
  // 16 significant digits, rounded by printf (a half to even on the exact binary value).
  std::snprintf(buf, sizeof buf, "%.15e", m);
  // Skips the point at buf[1]: 12.5 prints as 1.250000000000000e+01, which leaves the digits 125
  // and exponent 1, and so "12.5".
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 15);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string body;
  if (m != std::floor(m) && m >= 0.1) {
    if (exponent < 0)  // 0.1 <= m < 1: no zero before the point
      body = "." + digits;
    else
      body = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
             digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    // 0.0625 has the digits 625 and exponent -2, giving 6.25E-002. The exponent is padded to three
    // digits, and a single digit gets no point.
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    std::snprintf(buf, sizeof buf, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += buf;
  }
  return sign + body + " ";
}

namespace {

// The lead byte gives the length, and the shifted mask keeps its payload: 0x1F for two bytes, 0x0F
// for three, 0x07 for four. The input must be whole, well-formed UTF-8.
std::vector<char32_t> decode(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The reverse of decode for codes up to 0xFFFF: 0x424 becomes the bytes D0 A4.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

ExpectedScreen::ExpectedScreen()
    : cells_(25, std::vector<char32_t>(80, U' ')), attr_(25, std::vector<int>(80, 0x07)) {}

void ExpectedScreen::locate(int row, int col) {
  row_ = row;
  col_ = col;
}

// After column 80 the cursor rests at 81, and the row changes only when another character comes. A
// line end after a full row therefore moves down one row, not two.
void ExpectedScreen::put(char32_t ch, int colour) {
  if (col_ > 80) newline();
  cells_[row_ - 1][col_ - 1] = ch;
  attr_[row_ - 1][col_ - 1] = colour;
  ++col_;
}

void ExpectedScreen::item(const std::string& utf8, int colour) {
  const auto text = decode(utf8);
  const int length = static_cast<int>(text.size());
  // The 19 characters of " .4000000059604645 " still fit from column 62, ending on 80; from 63
  // they would move down whole. An item longer than a row is not moved but broken by put.
  if (col_ + length - 1 > 80 && length <= 80) newline();
  for (char32_t c : text) put(c, colour);
}

void ExpectedScreen::typed(const std::string& utf8, int colour) {
  for (char32_t c : decode(utf8)) put(c, colour);
}

void ExpectedScreen::newline() {
  col_ = 1;
  if (row_ < 24) ++row_;  // these pages never reach the scrolling row
}

void ExpectedScreen::text_at(int row, int col, const std::string& utf8, int colour) {
  locate(row, col);
  item(utf8, colour);
  newline();
}

void ExpectedScreen::result_at(int row, int col, const std::string& label, float value,
                               const std::string& unit, int colour) {
  locate(row, col);
  item(label, colour);
  item(sixteen_digits(value), colour);
  if (!unit.empty()) item(unit, colour);
  newline();
}

void ExpectedScreen::input_at(int row, int col, const std::string& prompt,
                              const std::string& typed_text, int colour, bool question_mark) {
  locate(row, col);
  item(prompt + (question_mark ? "? " : ""), colour);
  typed(typed_text, colour);
  newline();
}

std::vector<std::string> ExpectedScreen::lines() const {
  std::vector<std::string> out;
  for (const auto& row : cells_) {
    std::string line;
    for (char32_t c : row) append(line, c);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::vector<int>> ExpectedScreen::attributes() const { return attr_; }

// Compares text alone, so of two snapshots that differ only in colour the earlier is returned.
std::optional<std::size_t> find_exact(const std::vector<fs::path>& shots,
                                      const std::vector<std::string>& lines, std::size_t from) {
  for (std::size_t i = from; i < shots.size(); ++i)
    if (e2e::snapshot_text(shots[i]) == lines) return i;
  return std::nullopt;
}

std::string difference(const std::vector<std::string>& expected,
                       const std::vector<std::string>& actual) {
  std::string out;
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string e = i < expected.size() ? expected[i] : "<none>";
    const std::string a = i < actual.size() ? actual[i] : "<none>";
    if (e != a)
      out += "row " + std::to_string(i + 1) + "\n  want [" + e + "]\n  got  [" + a + "]\n";
  }
  return out;
}

}  // namespace detector_test
