// The window on a 1024 x 768 screen: maximised, or full screen by F11 and Alt+Enter, it fills
// the space with the picture's shape kept; with --aspect=4:3 the 640 x 350 picture takes the
// 4:3 shape of the screen it was made for. Each screenshot is checked against the headless
// snapshot scaled by an exact area average (every window pixel the mean of the picture's pixels
// it covers, weighted by how much of it each covers), within 3 of 255 per channel for the
// window's rounding; the black around the picture is exact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fixture.h"

namespace {

using namespace window_test;

constexpr int screen_width = 1024, screen_height = 768;
constexpr int tolerance = 3;

// `source` scaled to width x height, each pixel the area-weighted mean of the source pixels it
// covers.
Image area_scaled(const Image& source, int width, int height) {
  Image out{width, height, {}};
  const double sx = static_cast<double>(source.width) / width;
  const double sy = static_cast<double>(source.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double sum[3] = {0, 0, 0};
      for (int j = static_cast<int>(y0); j < y1 && j < source.height; ++j) {
        const double h = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
        for (int i = static_cast<int>(x0); i < x1 && i < source.width; ++i) {
          const double w = (std::min<double>(i + 1, x1) - std::max<double>(i, x0)) * h;
          const std::uint32_t c = source.rgb[static_cast<std::size_t>(j) * source.width + i];
          sum[0] += w * (c >> 16 & 0xFF);
          sum[1] += w * (c >> 8 & 0xFF);
          sum[2] += w * (c & 0xFF);
        }
      }
      const double area = sx * sy;
      std::uint32_t c = 0;
      for (double s : sum) c = c << 8 | static_cast<std::uint32_t>(std::lround(s / area));
      out.rgb.push_back(c);
    }
  }
  return out;
}

// A window of width x height with `picture` (already scaled) centred on black.
Image centred(const Image& picture, int width, int height) {
  Image img{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  const int left = (width - picture.width) / 2, top = (height - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.rgb.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width,
                img.rgb.begin() + (top + y) * width + left);
  return img;
}

// Where two pictures differ by more than the tolerance in a channel (empty when nowhere).
std::string first_far_difference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    for (int shift : {16, 8, 0}) {
      const int d =
          static_cast<int>(a.rgb[i] >> shift & 0xFF) - static_cast<int>(b.rgb[i] >> shift & 0xFF);
      if (std::abs(d) > tolerance) {
        char where[96];
        std::snprintf(where, sizeof where, "pixel (%zu, %zu): %06X against %06X", i % a.width,
                      i / a.width, a.rgb[i], b.rgb[i]);
        return where;
      }
    }
  return {};
}

class SmallScreen : public Window {
 protected:
  static void SetUpTestSuite() { start_server("1024x768x24"); }

  // The window's place and size as the X server has them: x, y, width, height.
  std::array<int, 4> geometry() const {
    std::array<int, 4> g{-1, -1, -1, -1};
    std::istringstream lines(xdo({"getwindowgeometry", "--shell", window_}));
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (name == "X") g[0] = value;
      if (name == "Y") g[1] = value;
      if (name == "WIDTH") g[2] = value;
      if (name == "HEIGHT") g[3] = value;
    }
    return g;
  }

  // Waits until the X server has the window at this place and size.
  void expect_geometry(const std::array<int, 4>& want, const std::string& what) {
    std::array<int, 4> g{};
    for (int attempt = 0; attempt < 30 && (g = geometry()) != want; ++attempt)
      std::this_thread::sleep_for(100ms);
    EXPECT_EQ(g, want) << what;
  }

  // Waits until a screenshot of the window is `expected` within the tolerance.
  void expect_window_near(const Image& expected, const std::string& what) {
    std::string difference = "no screenshot";
    for (int attempt = 0; attempt < 30 && !difference.empty(); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(100ms);
      if (const auto shot = screenshot()) difference = first_far_difference(*shot, expected);
    }
    EXPECT_EQ(difference, "") << what;
  }

  // The picture of the demo's graphics screen, from a headless run with the same keys.
  Image graphics_picture() {
    const auto shots = headless(demo, keys_to_graphics, "headless");
    EXPECT_FALSE(shots.empty());
    return shots.empty() ? Image{} : snapshot_picture(shots.back());
  }

  static inline const std::string keys_to_graphics = "Ян{Enter}1{Enter}g";
};

// The demo's graphics screen has a light red box along its four edges, so the picture's extent
// shows in the screenshot. 1024 x 768 takes the picture 1.6 times: 1024 x 560, 104 rows of black
// above and below.
TEST_F(SmallScreen, MaximisedAndFullScreenTheWindowFillsTheScreenWithTheShapeKept) {
  const Image picture = graphics_picture();
  const Image filled = centred(area_scaled(picture, 1024, 560), screen_width, screen_height);
  start_demo({"--keys=" + keys_to_graphics});
  ASSERT_TRUE(wait_for_snapshot("H(T0)"));
  // It opens as large as fits with room for a title bar: no whole factor but 1 does, so 1.6
  // times, area-averaged, in the middle of the screen.
  expect_geometry({0, 104, 1024, 560}, "the window as it opens");
  expect_window_near(area_scaled(picture, 1024, 560), "the window as it opens");

  // Maximised, as a window manager would.
  xdo({"windowmove", "--sync", window_, "0", "0"});
  xdo({"windowsize", "--sync", window_, std::to_string(screen_width),
       std::to_string(screen_height)});
  expect_window_near(filled, "the maximised window");

  // Back to 640 x 350, then full screen with F11 and back, and again with Alt+Enter.
  xdo({"windowsize", "--sync", window_, "640", "350"});
  xdo({"windowmove", "--sync", window_, "192", "209"});
  expect_geometry({192, 209, 640, 350}, "the window made small again");
  for (const char* keys : {"F11", "alt+Return"}) {
    SCOPED_TRACE(keys);
    key(keys);
    expect_geometry({0, 0, screen_width, screen_height}, "full screen");
    expect_window_near(filled, "full screen");
    key(keys);
    expect_geometry({192, 209, 640, 350}, "back from full screen");
    expect_window_shows(picture, "back from full screen");
  }
  // The program saw none of these keys: its poll loop still waits for Enter.
  key("Up");
  ASSERT_TRUE(wait_for_snapshot("H(T0)^"));
  key("Return");
  key("x");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// 4:3: the window opens 960 x 720 (1.5 times, room left for a title bar), and full screen fills
// all of 1024 x 768.
TEST_F(SmallScreen, FourThirdsShowsThePictureInTheShapeOfItsScreen) {
  const Image picture = graphics_picture();
  start_demo({"--aspect=4:3", "--keys=" + keys_to_graphics});
  ASSERT_TRUE(wait_for_snapshot("H(T0)"));
  expect_geometry({32, 24, 960, 720}, "the window as it opens");
  expect_window_near(area_scaled(picture, 960, 720), "the 4:3 window");
  key("F11");
  expect_geometry({0, 0, screen_width, screen_height}, "full screen");
  expect_window_near(area_scaled(picture, screen_width, screen_height), "4:3 full screen");
  key("Return");
  key("x");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
