// The window under a real window manager (openbox) on a 1024 x 768 screen: the first window,
// frame and all, fits the screen and is as large as fits (not the picture's own 640 x 350), and
// F11 switched on and off ten times leaves it where it was, at its size.
#include <map>

#include "fixture.h"

namespace {

using namespace window_test;

class WindowManager : public Window {
 protected:
  static void SetUpTestSuite() {
    start_server("1024x768x24");
    if (!server_) return;
    const std::string openbox = e2e::find_program("openbox");
    if (openbox.empty()) {
      unavailable_ = "openbox is not installed";
      return;
    }
    manager_ = new e2e::Background({openbox}, {"DISPLAY=" + server_->display()}, {}, -1, true);
    std::this_thread::sleep_for(1s);  // openbox takes the screen over
  }
  static void TearDownTestSuite() {
    delete manager_;
    manager_ = nullptr;
    Window::TearDownTestSuite();
  }
  void SetUp() override {
    Window::SetUp();
    LAB_REQUIRE(manager_, unavailable_);
    LAB_REQUIRE(!e2e::find_program("xprop").empty(), "xprop (x11-utils) is not installed");
  }

  // The window's place and size (xdotool's X, Y, WIDTH, HEIGHT) and its frame's left, right,
  // top and bottom (the window manager's _NET_FRAME_EXTENTS).
  std::map<std::string, int> geometry() const {
    std::map<std::string, int> g;
    std::istringstream shell(xdo({"getwindowgeometry", "--shell", window_}));
    for (std::string line; std::getline(shell, line);)
      if (const auto eq = line.find('='); eq != std::string::npos)
        g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    const std::string extents =
        e2e::run(e2e::find_program("xprop"), {"-id", window_, "_NET_FRAME_EXTENTS"}, x_options())
            .out;
    std::istringstream numbers(extents.substr(std::min(extents.find('='), extents.size()) + 1));
    char comma = 0;
    numbers >> g["left"] >> comma >> g["right"] >> comma >> g["top"] >> comma >> g["bottom"];
    return g;
  }

  // The geometry once it has stayed the same for a moment.
  std::map<std::string, int> settled_geometry() const {
    std::map<std::string, int> before, now = geometry();
    for (int i = 0; i < 30 && now != before; ++i) {
      std::this_thread::sleep_for(200ms);
      before = now;
      now = geometry();
    }
    return now;
  }

  static inline e2e::Background* manager_ = nullptr;  // openbox, until the suite is over
};

TEST_F(WindowManager, TheFirstWindowFitsTheScreenWithItsFrameAtTheLargestScale) {
  start_demo({});
  const auto g = settled_geometry();
  EXPECT_GT(g.at("top"), 0) << "openbox gave the window no frame";
  EXPECT_GT(g.at("WIDTH"), 640);
  EXPECT_LE(g.at("WIDTH") + g.at("left") + g.at("right"), 1024);
  EXPECT_LE(g.at("HEIGHT") + g.at("top") + g.at("bottom"), 768);
  // The shape of the picture, to a pixel.
  EXPECT_NEAR(g.at("WIDTH") * 350.0 / 640, g.at("HEIGHT"), 1.0);
}

TEST_F(WindowManager, FullScreenOnAndOffTenTimesLeavesTheWindowInPlace) {
  start_demo({});
  const auto before = settled_geometry();
  for (int i = 0; i < 10; ++i) {
    key("F11");
    for (int j = 0; j < 30 && geometry().at("WIDTH") != 1024; ++j)
      std::this_thread::sleep_for(100ms);
    EXPECT_EQ(geometry().at("WIDTH"), 1024) << "not full screen at the " << i + 1 << ". F11";
    key("F11");
    settled_geometry();
  }
  const auto after = settled_geometry();
  for (const char* what : {"X", "Y", "WIDTH", "HEIGHT"})
    EXPECT_EQ(after.at(what), before.at(what)) << what;
}

}  // namespace
