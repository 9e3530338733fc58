// The window front end on SDL2: the 640 x 350 PC screen scaled by the largest whole factor that
// fits the window, black around it; blinking text and the text cursor at the PC's rates; the
// keyboard as PC keys; tunes through the speaker.
#include "window_device.h"

#include <SDL.h>
#include <errno.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../cp866.h"
#include "../errors.h"
#include "audio.h"
#include "clock.h"
#include "signals.h"

namespace con {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The PC's display runs at about 60 frames a second; blinking text changes every 16 frames
// (about 1.9 Hz), the cursor every 8.
constexpr double frames_per_second = 60.0;
constexpr int blink_frames = 16, cursor_frames = 8;
// The cursor: two scan lines near the bottom of the 14-line cell.
constexpr int cursor_first_line = 11, cursor_last_line = 12;
// Termination signals are checked at least this often while waiting.
constexpr milliseconds longest_sleep{100};

// Keys without a character, by their position on the keyboard.
struct KeyBinding {
  SDL_Scancode code;
  Key key;
};

constexpr KeyBinding plain_keys[] = {
    {SDL_SCANCODE_RETURN, key_enter},
    {SDL_SCANCODE_KP_ENTER, key_enter},
    {SDL_SCANCODE_ESCAPE, key_esc},
    {SDL_SCANCODE_BACKSPACE, key_backspace},
    {SDL_SCANCODE_TAB, key_tab},
    {SDL_SCANCODE_UP, extended_key(scan::up)},
    {SDL_SCANCODE_DOWN, extended_key(scan::down)},
    {SDL_SCANCODE_LEFT, extended_key(scan::left)},
    {SDL_SCANCODE_RIGHT, extended_key(scan::right)},
    {SDL_SCANCODE_HOME, extended_key(scan::home)},
    {SDL_SCANCODE_END, extended_key(scan::end)},
    {SDL_SCANCODE_PAGEUP, extended_key(scan::pgup)},
    {SDL_SCANCODE_PAGEDOWN, extended_key(scan::pgdn)},
    {SDL_SCANCODE_INSERT, extended_key(scan::ins)},
    {SDL_SCANCODE_DELETE, extended_key(scan::del)},
    {SDL_SCANCODE_F1, extended_key(scan::f1)},
    {SDL_SCANCODE_F2, extended_key(scan::f1 + 1)},
    {SDL_SCANCODE_F3, extended_key(scan::f1 + 2)},
    {SDL_SCANCODE_F4, extended_key(scan::f1 + 3)},
    {SDL_SCANCODE_F5, extended_key(scan::f1 + 4)},
    {SDL_SCANCODE_F6, extended_key(scan::f1 + 5)},
    {SDL_SCANCODE_F7, extended_key(scan::f1 + 6)},
    {SDL_SCANCODE_F8, extended_key(scan::f1 + 7)},
    {SDL_SCANCODE_F9, extended_key(scan::f1 + 8)},
    {SDL_SCANCODE_F10, extended_key(scan::f1 + 9)},
    {SDL_SCANCODE_F11, extended_key(scan::f11)},
    {SDL_SCANCODE_F12, extended_key(scan::f12)},
};

// The keypad's second meaning while Num Lock is off (with it on, its digits arrive as text).
constexpr KeyBinding keypad_keys[] = {
    {SDL_SCANCODE_KP_8, extended_key(scan::up)},
    {SDL_SCANCODE_KP_2, extended_key(scan::down)},
    {SDL_SCANCODE_KP_4, extended_key(scan::left)},
    {SDL_SCANCODE_KP_6, extended_key(scan::right)},
    {SDL_SCANCODE_KP_7, extended_key(scan::home)},
    {SDL_SCANCODE_KP_1, extended_key(scan::end)},
    {SDL_SCANCODE_KP_9, extended_key(scan::pgup)},
    {SDL_SCANCODE_KP_3, extended_key(scan::pgdn)},
    {SDL_SCANCODE_KP_0, extended_key(scan::ins)},
    {SDL_SCANCODE_KP_PERIOD, extended_key(scan::del)},
};

// Ctrl combinations that are not the letter's control code.
constexpr KeyBinding ctrl_keys[] = {
    {SDL_SCANCODE_C, key_break},
    {SDL_SCANCODE_PAUSE, key_break},
    {SDL_SCANCODE_H, key_backspace},
};

template <std::size_t N>
std::optional<Key> look_up(const KeyBinding (&table)[N], SDL_Scancode code) {
  for (const KeyBinding& b : table)
    if (b.code == code) return b.key;
  return std::nullopt;
}

// The PC key for a key press; characters come as text input instead.
std::optional<Key> pc_key(const SDL_Keysym& k) {
  const bool ctrl = (k.mod & KMOD_CTRL) != 0 && (k.mod & KMOD_ALT) == 0;
  if (ctrl) {
    if (auto key = look_up(ctrl_keys, k.scancode)) return key;
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
      return char_key(static_cast<std::uint8_t>(k.scancode - SDL_SCANCODE_A + 1));
  }
  if (auto key = look_up(plain_keys, k.scancode)) return key;
  if ((k.mod & KMOD_NUM) == 0) return look_up(keypad_keys, k.scancode);
  return std::nullopt;
}

int initial_scale() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
  // Leave room for the window's title bar.
  const int by_width = bounds.w / Screen::width, by_height = (bounds.h - 48) / Screen::height;
  return std::max(1, std::min(by_width, by_height));
}

std::string window_title() {
  const char* name = program_invocation_short_name;
  return name && *name ? name : "lab";
}

class WindowDevice final : public Device {
 public:
  explicit WindowDevice(const WindowOptions& options)
      : keys_(options.typed_ahead), clock_start_(options.clock_start), started_(Clock::now()) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // Without a reachable display SDL falls back to drawing off screen; refuse that unless the
    // user asked for such a driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && driver && std::string_view(driver) != "x11" &&
        std::string_view(driver) != "wayland") {
      SDL_SetError("no X11 or Wayland display answered");
      fail("cannot open the display");
    }
    const int scale = initial_scale();
    window_ =
        SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         Screen::width * scale, Screen::height * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, Screen::width, Screen::height);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fail("cannot draw in the window");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Screen::width, Screen::height);
    if (!texture_) fail("cannot draw in the window");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_StartTextInput();
    for (int c = 0; c < 16; ++c) argb_[c] = 0xFF000000u | pc_rgb(c);
    frame_.assign(Screen::width * Screen::height, argb_[0]);
    update_texture();
    show();
  }

  ~WindowDevice() override { release(); }

  void present(const Screen& screen, bool) override {
    const bool changed =
        !shown_.same_picture(screen) || shown_.cursor_visible != screen.cursor_visible ||
        shown_.cursor_row != screen.cursor_row || shown_.cursor_col != screen.cursor_col;
    if (changed) {
      shown_ = screen;
      picture_ = render_pixels(shown_);
      blinking_ =
          !shown_.graphics() && std::any_of(shown_.cells.begin(), shown_.cells.end(),
                                            [](const Cell& c) { return (c.attr & 0x80) != 0; });
      drawn_phase_ = -1;
    }
    handle_pending_events();
    redraw_if_needed();
  }

  std::optional<Key> next_key(std::optional<milliseconds> timeout) override {
    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = Clock::now() + *timeout;
    wait(deadline, true);
    if (keys_.empty()) return std::nullopt;
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

  void pause(double seconds) override {
    wait(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(std::max(seconds, 0.0))),
         false);
  }

  void play(const std::vector<Note>& notes) override { wait(speaker_.start(notes), false); }

  double seconds_since_midnight() override {
    if (!clock_start_) return local_seconds_since_midnight();
    const double s = *clock_start_ + std::chrono::duration<double>(Clock::now() - started_).count();
    return std::fmod(s, 86400.0);
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    const std::string message = what + ": " + SDL_GetError();
    release();
    throw ProgramExit(exit_usage, message);
  }

  void release() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    // The video subsystem stays up until the process ends: quitting it unloads the X11 and GL
    // libraries SDL opened, after which a leak checker can no longer tell that what those
    // libraries keep at exit is theirs.
  }

  // Handles events until the deadline (none: without limit) or, when `for_key`, until a key is
  // waiting. Ends the run when the window was closed or a termination signal came.
  void wait(std::optional<Clock::time_point> deadline, bool for_key) {
    for (;;) {
      check_termination();
      if (closed_) throw ProgramExit(exit_break, "");
      if (for_key && !keys_.empty()) return;
      redraw_if_needed();
      const auto now = Clock::now();
      if (deadline && now >= *deadline) return;
      auto sleep = longest_sleep;
      if (deadline) sleep = std::min(sleep, std::chrono::ceil<milliseconds>(*deadline - now));
      if (blinking_ || shown_.cursor_visible) sleep = std::min(sleep, until_next_phase());
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e,
                               static_cast<int>(std::max<milliseconds::rep>(sleep.count(), 1)))) {
        handle(e);
        handle_pending_events();
      }
    }
  }

  void handle_pending_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_window();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          show();
        break;
      case SDL_KEYDOWN:
        if (auto k = pc_key(e.key.keysym)) keys_.push_back(*k);
        break;
      case SDL_TEXTINPUT: {
        const std::string_view text = e.text.text;
        for (std::size_t pos = 0; pos < text.size();) {
          const char32_t c = next_utf8(text, pos);
          if (auto byte = unicode_to_cp866(c); byte && *byte >= 0x20)
            keys_.push_back(char_key(*byte));
        }
        break;
      }
      default:
        break;
    }
  }

  // Closing ends the run at the current or next wait; the window goes at once.
  void close_window() {
    closed_ = true;
    if (window_) SDL_HideWindow(window_);
  }

  long frame_number() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    return static_cast<long>(seconds * frames_per_second);
  }

  // What blinks, as drawn now: bit 0 blinking text visible, bit 1 the cursor visible.
  int phase() const {
    const long frame = frame_number();
    int p = 0;
    if (!blinking_ || (frame / blink_frames) % 2 == 0) p |= 1;
    if (shown_.cursor_visible && (frame / cursor_frames) % 2 == 0) p |= 2;
    return p;
  }

  milliseconds until_next_phase() const {
    const long next = (frame_number() / cursor_frames + 1) * cursor_frames;
    const auto at = started_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(next / frames_per_second));
    return std::max(milliseconds(1), std::chrono::ceil<milliseconds>(at - Clock::now()));
  }

  void redraw_if_needed() {
    const int p = phase();
    if (p == drawn_phase_) return;
    drawn_phase_ = p;
    compose(p);
    update_texture();
    show();
  }

  // The picture with blinking text and the cursor as they stand in phase `p`.
  void compose(int p) {
    auto put_cell_row = [&](int row, int col, int line, std::uint8_t colour, bool only_bg,
                            std::uint8_t bg) {
      const int y = (row - 1) * Screen::cell_height + line;
      for (int x = 0; x < Screen::cell_width; ++x) {
        const int i = y * Screen::width + (col - 1) * Screen::cell_width + x;
        frame_[i] = argb_[only_bg ? bg : colour];
      }
    };
    for (std::size_t i = 0; i < picture_.size(); ++i) frame_[i] = argb_[picture_[i] & 15];
    if (blinking_ && !(p & 1)) {
      for (int row = 1; row <= Screen::rows; ++row)
        for (int col = 1; col <= Screen::cols; ++col) {
          const Cell& c = shown_.cell(row, col);
          if (c.attr & 0x80)
            for (int line = 0; line < Screen::cell_height; ++line)
              put_cell_row(row, col, line, 0, true, (c.attr >> 4) & 7);
        }
    }
    if (p & 2) {
      const int row = std::clamp(shown_.cursor_row, 1, Screen::rows);
      const int col = std::clamp(shown_.cursor_col, 1, Screen::cols);
      const std::uint8_t colour = shown_.cell(row, col).attr & 15;
      for (int line = cursor_first_line; line <= cursor_last_line; ++line)
        put_cell_row(row, col, line, colour, false, 0);
    }
  }

  void update_texture() {
    SDL_UpdateTexture(texture_, nullptr, frame_.data(), Screen::width * sizeof(std::uint32_t));
  }

  // Puts the picture on the window: the largest whole scale that fits, centred on black.
  void show() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int scale = std::max(1, std::min(w / Screen::width, h / Screen::height));
    const SDL_Rect to{(w - Screen::width * scale) / 2, (h - Screen::height * scale) / 2,
                      Screen::width * scale, Screen::height * scale};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    SDL_RenderPresent(renderer_);
  }

  std::deque<Key> keys_;
  std::optional<double> clock_start_;
  Clock::time_point started_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Screen shown_;
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(Screen::width * Screen::height, 0);
  std::vector<std::uint32_t> frame_;
  std::array<std::uint32_t, 16> argb_{};  // the PC palette as opaque ARGB
  bool blinking_ = false;
  int drawn_phase_ = -1;
  bool closed_ = false;
  Speaker speaker_;
};

}  // namespace

bool window_available() { return true; }

std::unique_ptr<Device> make_window_device(const WindowOptions& options) {
  return std::make_unique<WindowDevice>(options);
}

}  // namespace con
