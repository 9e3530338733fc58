// The window (SDL2): it draws every pixel itself, so it keeps the picture and redraws only what
// changed, filling the window with the picture's shape kept (picture_scaling.h), black around
// it; blinking text and the cursor at the PC's rates; key presses and text input as PC keys,
// F11 and Alt+Enter for full screen; closing the window ends the run, and a report the run
// ended with stays until a key. SDL cannot wake on a signal, so a wait looks at least every
// 100 ms.
#include <errno.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/cp866.h"
#include "console/devices/blink_rates.h"
#include "console/devices/front_ends.h"
#include "console/devices/sound/sdl_library.h"
#include "console/devices/title_notice.h"
#include "console/devices/waiting_device.h"
#include "console/errors.h"
#include "console/platform/library_chatter.h"
#include "console/platform/program_environment.h"
#include "console/platform/signals.h"
#include "picture_scaling.h"
#include "x11_errors.h"

namespace con {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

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
    {SDL_SCANCODE_F12, extended_key(scan::f12)},
    {SDL_SCANCODE_PRINTSCREEN, extended_key(scan::f12)},  // the report key too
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

// F11, and Enter with Alt, switch full screen on and off; the program never sees them.
bool is_full_screen_key(const SDL_Keysym& k) {
  const bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
  return k.scancode == SDL_SCANCODE_F11 || (enter && (k.mod & KMOD_ALT) != 0);
}

// The keypad's decimal key with Num Lock on: the PC's keypad typed '.', whatever the layout
// (a Russian one gives ','), so it is a key of its own and its text input is dropped.
bool is_keypad_decimal(const SDL_Keysym& k) {
  return k.scancode == SDL_SCANCODE_KP_PERIOD && (k.mod & KMOD_NUM) != 0 &&
         (k.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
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
  if (is_keypad_decimal(k)) return char_key('.');
  return std::nullopt;
}

// SDL's video drivers that show a window on a screen (the others draw off screen).
bool is_display_driver(std::string_view driver) {
  constexpr std::string_view display_drivers[] = {"x11", "wayland", "windows", "cocoa"};
  return std::find(std::begin(display_drivers), std::end(display_drivers), driver) !=
         std::end(display_drivers);
}

const SdlLibrary& sdl_or_refuse() {
  std::string why;
  if (const SdlLibrary* sdl = load_sdl(&why)) return *sdl;
  throw ProgramExit(exit_usage, why);
}

// The shape the picture is shown in: its own pixels, or the 4:3 of the PC's screen (640 x 480).
int shape_height(WindowAspect aspect) {
  return aspect == WindowAspect::four_thirds ? Screen::width * 3 / 4 : Screen::height;
}

int divide_up(int a, int b) { return (a + b - 1) / b; }

// A rectangle of the picture, [x0, x1) x [y0, y1) in its pixels; empty when x0 >= x1.
struct Region {
  int x0 = Screen::width, y0 = Screen::height, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  void add(int left, int top, int right, int bottom) {
    x0 = std::min(x0, left);
    y0 = std::min(y0, top);
    x1 = std::max(x1, right);
    y1 = std::max(y1, bottom);
  }
};

class WindowDevice final : public WaitingDevice {
 public:
  explicit WindowDevice(WindowOptions options)
      : WaitingDevice(std::move(options.typed_ahead), options.clock_start),
        sdl_(sdl_or_refuse()),
        shape_height_(shape_height(options.aspect)),
        started_(Clock::now()) {
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is drawn into the window's own surface, and only where it changed: for a
    // 640 x 350 picture a GPU renderer would only add a graphics stack of tens of megabytes
    // and a full upload per frame.
    sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The video back ends SDL tries, and the libraries under them, report each failure and
    // missing extension on stderr themselves.
    QuietStderr quiet;
    tolerate_late_wakeups();
    if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // Without a reachable display SDL falls back to drawing off screen; refuse that unless the
    // user asked for such a driver.
    const char* driver = sdl_.SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && driver && !is_display_driver(driver))
      fail("cannot open the display", "no X11 or Wayland display answered");
    // The window's frame is known once the window is there: the first size leaves room for a
    // title bar, and is made again for the frame the window manager gave.
    const WindowSize size = first_size({0, 48});
    window_ = sdl_.SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!window_) fail("cannot open the window");
    first_size_ = size;
    sdl_.SDL_SetWindowMinimumSize(window_, Screen::width, shape_height_);
    sdl_.SDL_StartTextInput();
    for (int c = 0; c < 16; ++c) argb_[c] = 0xFF000000u | pc_rgb(c);
    redraw_if_needed();
  }

  ~WindowDevice() override { release(); }

  void present(const Screen& screen, bool) override {
    end_notice_when_due();
    take(screen);
    handle_pending_events();
    redraw_if_needed();
  }

  // In the window's title, behind the program's name.
  void notify(std::string_view text) override {
    if (!window_) return;
    sdl_.SDL_SetWindowTitle(window_, (program_name() + ": " + std::string(text)).c_str());
    notice_.show(Clock::now());
  }

  // In the title while the window holds the report, with what goes on from there.
  void explain_end(std::string_view text) override {
    title_ = program_name() + ": " + title_text(text) + "; нажмите любую клавишу / press any key";
    if (window_ && !notice_.showing()) sdl_.SDL_SetWindowTitle(window_, title_.c_str());
  }

  bool vanishes_at_end() const override { return true; }

  // The report stays until a key pressed after it appeared, or the window's closing; the
  // run's status stays the report's.
  std::optional<Key> hold_final_screen(const Screen& screen) override {
    if (closed_) return std::nullopt;
    take(screen);
    handle_pending_events();
    keys_ = KeyBuffer();
    try {
      wait(std::nullopt, true);
    } catch (const ProgramExit&) {
      return std::nullopt;
    }
    return keys_.take();
  }

 private:
  [[noreturn]] void fail(const std::string& what, const std::string& why = {}) {
    const std::string message = what + ": " + (why.empty() ? sdl_.SDL_GetError() : why);
    release();
    throw ProgramExit(exit_usage, message);
  }

  void release() {
    if (window_) sdl_.SDL_DestroyWindow(window_);
    window_ = nullptr;
    sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The window manager's frame around the window (0 x 0 without one).
  WindowSize frame() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!window_ || sdl_.SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
      return {};
    return {left + right, top + bottom};
  }

  // The first size for the display's usable area less `frame`.
  WindowSize first_size(WindowSize frame) const {
    SDL_Rect bounds{};
    if (sdl_.SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {Screen::width, shape_height_};
    return first_window_size(bounds.w - frame.width, bounds.h - frame.height, Screen::width,
                             shape_height_);
  }

  // Once the window manager has framed the window (it says so in a window event soon after
  // the window appears): the size that fits the usable area with that frame, if it is another
  // than the first, and the window in the middle of that area, frame and all. Once only.
  void fit_to_frame() {
    if (!first_size_) return;
    const WindowSize borders = frame();
    if (borders.width == 0 && borders.height == 0) return;
    const WindowSize size = *first_size_;
    first_size_.reset();
    const WindowSize fitted = first_size(borders);
    if (fitted == size) return;
    sdl_.SDL_SetWindowSize(window_, fitted.width, fitted.height);
    SDL_Rect bounds{};
    if (sdl_.SDL_GetDisplayUsableBounds(0, &bounds) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    sdl_.SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    sdl_.SDL_SetWindowPosition(
        window_, bounds.x + left + std::max(0, (bounds.w - fitted.width - borders.width) / 2),
        bounds.y + top + std::max(0, (bounds.h - fitted.height - borders.height) / 2));
  }

  // A closed window ends the run.
  void take_events() override {
    if (closed_) throw ProgramExit(exit_break, "");
  }

  bool do_what_is_due() override {
    redraw_if_needed();
    return false;
  }

  // Sleeps until an event, the next phase of blinking text and the cursor, or `wake`, and at
  // most longest_sleep.
  void sleep(WakeUp& wake, Clock::time_point now) override {
    if (blinking_ || shown_.cursor_visible) wake.sooner(now + until_next_phase());
    const auto ms = std::min<milliseconds::rep>(
        wake.milliseconds_from(now).value_or(longest_sleep.count()), longest_sleep.count());
    SDL_Event e;
    if (sdl_.SDL_WaitEventTimeout(&e, static_cast<int>(std::max<milliseconds::rep>(ms, 1)))) {
      handle(e);
      handle_pending_events();
    }
  }

  void notice_over() override {
    if (window_) sdl_.SDL_SetWindowTitle(window_, title_.c_str());
  }

  void handle_pending_events() {
    SDL_Event e;
    while (sdl_.SDL_PollEvent(&e)) handle(e);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        fit_to_frame();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_window();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          whole_window_ = true;
        break;
      case SDL_KEYDOWN:
        // The text input of a key press follows its key event.
        drop_text_ = is_keypad_decimal(e.key.keysym);
        if (is_full_screen_key(e.key.keysym)) {
          if (!e.key.repeat) switch_full_screen();
        } else if (auto k = pc_key(e.key.keysym)) {
          keys_.type(*k);
        }
        break;
      case SDL_TEXTINPUT: {
        if (std::exchange(drop_text_, false)) break;
        const std::string_view text = e.text.text;
        for (std::size_t pos = 0; pos < text.size();) {
          const char32_t c = next_utf8(text, pos);
          if (auto byte = unicode_to_cp866(c); byte && *byte >= 0x20) keys_.type(char_key(*byte));
        }
        break;
      }
      default:
        break;
    }
  }

  // Full screen on the window's display, and back to the window's former place and size. A
  // window manager (the window has a frame) does both itself, and puts the window back where it
  // was; without one the window is also moved and sized here, as nothing else would.
  void switch_full_screen() {
    if (!window_) return;
    full_screen_ = !full_screen_;
    if (full_screen_) {
      const WindowSize borders = frame();
      placed_by_hand_ = borders.width == 0 && borders.height == 0;
      if (!placed_by_hand_) {
        sdl_.SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        whole_window_ = true;
        return;
      }
      windowed_ = SDL_Rect{};
      sdl_.SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      sdl_.SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect display{};
      if (sdl_.SDL_GetDisplayBounds(std::max(0, sdl_.SDL_GetWindowDisplayIndex(window_)),
                                    &display) == 0) {
        sdl_.SDL_SetWindowPosition(window_, display.x, display.y);
        sdl_.SDL_SetWindowSize(window_, display.w, display.h);
      }
      sdl_.SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      sdl_.SDL_SetWindowFullscreen(window_, 0);
      if (placed_by_hand_) {
        sdl_.SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        sdl_.SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      }
    }
    whole_window_ = true;
  }

  // Closing ends the run at the current or next wait; the window goes at once.
  void close_window() {
    closed_ = true;
    if (window_) sdl_.SDL_HideWindow(window_);
  }

  // Takes the screen as the one to show, noting where it differs from what is shown.
  void take(const Screen& screen) {
    const bool whole = screen.mode != shown_.mode;
    if (screen.graphics()) {
      for (int y = 0; y < Screen::height; ++y) {
        const std::uint8_t* row = &screen.pixels[y * Screen::width];
        std::uint8_t* to = &picture_[y * Screen::width];
        int first = 0, last = Screen::width;
        if (!whole) {
          if (std::memcmp(row, to, Screen::width) == 0) continue;
          first = static_cast<int>(std::mismatch(row, row + Screen::width, to).first - row);
          while (row[last - 1] == to[last - 1]) --last;
        }
        std::copy(row + first, row + last, to + first);
        dirty_.add(first, y, last, y + 1);
      }
    } else {
      for (int row = 1; row <= Screen::rows; ++row) {
        const Cell* now = &screen.cells[(row - 1) * Screen::cols];
        const Cell* was = &shown_.cells[(row - 1) * Screen::cols];
        int first = 0, last = Screen::cols;
        if (!whole) {
          first = static_cast<int>(std::mismatch(now, now + Screen::cols, was).first - now);
          if (first == Screen::cols) continue;
          while (now[last - 1] == was[last - 1]) --last;
        }
        render_text_row(screen, row, picture_.data());
        mark_cells(row, first + 1, last);
      }
    }
    if (shown_.cursor_visible != screen.cursor_visible || shown_.cursor_row != screen.cursor_row ||
        shown_.cursor_col != screen.cursor_col) {
      if (shown_.cursor_visible) mark_cursor(shown_);
      if (screen.cursor_visible) mark_cursor(screen);
    }
    // The pixels are kept in picture_; of the rest, what blinks and the cursor's colour.
    shown_.mode = screen.mode;
    shown_.cursor_row = screen.cursor_row;
    shown_.cursor_col = screen.cursor_col;
    shown_.cursor_visible = screen.cursor_visible;
    if (whole || shown_.cells != screen.cells) {
      shown_.cells = screen.cells;
      blinking_ = !shown_.graphics() && std::any_of(shown_.cells.begin(), shown_.cells.end(),
                                                    [](const Cell& c) { return c.attr & 0x80; });
    }
  }

  // Cells first_col to last_col (1-based, inclusive) of a text row are to be drawn.
  void mark_cells(int row, int first_col, int last_col) {
    dirty_.add((first_col - 1) * Screen::cell_width, (row - 1) * Screen::cell_height,
               last_col * Screen::cell_width, row * Screen::cell_height);
  }

  void mark_cursor(const Screen& screen) {
    const TextCursor cursor = TextCursor::of(screen);
    mark_cells(cursor.row, cursor.col, cursor.col);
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

  // Draws what changed since the last drawing: parts of the picture, the cells that blink, the
  // cursor, or after a resize or an exposure the whole window.
  void redraw_if_needed() {
    const int p = phase();
    if (p != drawn_phase_) {
      const int changed = drawn_phase_ < 0 ? 3 : p ^ drawn_phase_;
      if (changed & 1)
        for (int row = 1; row <= Screen::rows; ++row)
          for (int col = 1; col <= Screen::cols; ++col)
            if (shown_.cell(row, col).attr & 0x80) mark_cells(row, col, col);
      if ((changed & 2) && shown_.cursor_visible) mark_cursor(shown_);
      drawn_phase_ = p;
    }
    if (!whole_window_ && dirty_.empty()) return;
    SDL_Surface* surface = window_ ? sdl_.SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) return;
    const PictureRect at = fitted_picture(surface->w, surface->h, Screen::width, shape_height_);
    if (at != placement_ || column_taps_.empty()) {
      whole_window_ = true;
      placement_ = at;
      column_taps_ = area_taps(Screen::width, at.width);
      row_taps_ = area_taps(Screen::height, at.height);
    }
    if (whole_window_) {
      sdl_.SDL_FillRect(surface, nullptr, sdl_.SDL_MapRGB(surface->format, 0, 0, 0));
      dirty_.add(0, 0, Screen::width, Screen::height);
    }
    const SDL_Rect drawn = draw(surface, dirty_, p);
    if (whole_window_)
      sdl_.SDL_UpdateWindowSurface(window_);
    else if (drawn.w > 0 && drawn.h > 0)
      sdl_.SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
    whole_window_ = false;
    dirty_ = Region{};
  }

  // One pixel row of the picture as shown in phase `p`, in ARGB.
  void compose_row(int y, int p, std::uint32_t* out) const {
    const std::uint8_t* from = &picture_[y * Screen::width];
    for (int x = 0; x < Screen::width; ++x) out[x] = argb_[from[x] & 15];
    const int row = y / Screen::cell_height + 1, line = y % Screen::cell_height;
    auto fill_cell = [&](int col, std::uint8_t colour) {
      std::fill_n(out + (col - 1) * Screen::cell_width, Screen::cell_width, argb_[colour]);
    };
    if (blinking_ && !(p & 1))
      for (int col = 1; col <= Screen::cols; ++col)
        if (const Cell& c = shown_.cell(row, col); c.attr & 0x80) fill_cell(col, (c.attr >> 4) & 7);
    if (!(p & 2) || line < TextCursor::first_line || line > TextCursor::last_line) return;
    if (const TextCursor cursor = TextCursor::of(shown_); row == cursor.row)
      fill_cell(cursor.col, cursor.colour);
  }

  // Draws a region of the picture scaled into the surface; the window area it covers.
  SDL_Rect draw(SDL_Surface* surface, const Region& r, int p) {
    const PictureRect& at = placement_;
    // The window pixels made (in part) of the region's pixels.
    const int x0 = r.x0 * at.width / Screen::width, y0 = r.y0 * at.height / Screen::height;
    const int x1 = divide_up(r.x1 * at.width, Screen::width);
    const int y1 = divide_up(r.y1 * at.height, Screen::height);
    const int left = at.left + x0, top = at.top + y0;
    const int width = std::min(x1 - x0, surface->w - left);
    const int height = std::min(y1 - y0, surface->h - top);
    if (width <= 0 || height <= 0) return SDL_Rect{0, 0, 0, 0};
    // Window surfaces are 32-bit XRGB or ARGB nearly everywhere: those are written in place,
    // any other format through a conversion.
    const Uint32 format = surface->format->format;
    const bool in_place = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && sdl_.SDL_LockSurface(surface) != 0) return SDL_Rect{0, 0, 0, 0};
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(top) * surface->pitch +
                   static_cast<std::ptrdiff_t>(left) * surface->format->BytesPerPixel;
    std::uint32_t* out = reinterpret_cast<std::uint32_t*>(origin);
    std::size_t stride = static_cast<std::size_t>(surface->pitch) / sizeof(std::uint32_t);
    if (!in_place) {
      scaled_.resize(static_cast<std::size_t>(width) * height);
      out = scaled_.data();
      stride = static_cast<std::size_t>(width);
    }
    // Picture rows scaled across, the last two made (rows are made top to bottom).
    for (auto& row : across_) row.resize(static_cast<std::size_t>(width));
    int made[2] = {-1, -1};
    std::uint32_t composed[Screen::width];
    auto across = [&](int y) -> const std::uint32_t* {
      y = std::min(y, Screen::height - 1);
      for (int i = 0; i < 2; ++i)
        if (made[i] == y) return across_[i].data();
      const int slot = made[0] <= made[1] ? 0 : 1;
      compose_row(y, p, composed);
      std::uint32_t* to = across_[slot].data();
      for (int i = 0; i < width; ++i) {
        const Tap t = column_taps_[static_cast<std::size_t>(x0 + i)];
        to[i] =
            mix(composed[t.index], composed[std::min(t.index + 1, Screen::width - 1)], t.weight);
      }
      made[slot] = y;
      return to;
    };
    for (int k = 0; k < height; ++k) {
      const Tap t = row_taps_[static_cast<std::size_t>(y0 + k)];
      std::uint32_t* line = out + k * stride;
      const std::uint32_t* upper = across(t.index);
      if (t.weight >= 256) {
        std::copy(upper, upper + width, line);
        continue;
      }
      const std::uint32_t* lower = across(t.index + 1);  // replaces a row above `upper`
      for (int i = 0; i < width; ++i) line[i] = mix(upper[i], lower[i], t.weight);
    }
    if (!in_place)
      sdl_.SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, scaled_.data(),
                             static_cast<int>(stride * sizeof(std::uint32_t)), format, origin,
                             surface->pitch);
    if (lock) sdl_.SDL_UnlockSurface(surface);
    return SDL_Rect{left, top, width, height};
  }

  const SdlLibrary& sdl_;
  int shape_height_;           // the picture's shape: Screen::width x this
  Clock::time_point started_;  // the first frame of blinking
  SDL_Window* window_ = nullptr;
  std::string title_ = program_name();  // the title between notices
  Screen shown_;  // mode, cells and cursor of the screen shown (its pixels are in picture_)
  // The picture without blinking and cursor, as colour indices.
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(Screen::width * Screen::height, 0);
  std::vector<std::uint32_t> scaled_;                 // a region being drawn, scaled, in ARGB
  std::array<std::vector<std::uint32_t>, 2> across_;  // picture rows scaled across
  std::array<std::uint32_t, 16> argb_{};              // the PC palette as opaque ARGB
  Region dirty_;                                      // the part of the picture not yet drawn
  bool whole_window_ = true;
  PictureRect placement_;                    // where the picture goes in the window
  std::vector<Tap> column_taps_, row_taps_;  // how window pixels are made of the picture's
  bool full_screen_ = false;
  bool drop_text_ = false;       // the text input of the keypad's decimal key is still to come
  SDL_Rect windowed_{};          // the window's place and size before full screen
  bool placed_by_hand_ = false;  // full screen without a window manager
  std::optional<WindowSize> first_size_;  // until the window's frame is known
  bool blinking_ = false;
  int drawn_phase_ = -1;
  bool closed_ = false;
};

}  // namespace

bool window_available() { return true; }

std::unique_ptr<Device> make_window_device(WindowOptions options) {
  auto device = std::make_unique<WindowDevice>(std::move(options));
  leave_own_console();
  return device;
}

}  // namespace con
