// The Windows console: a console of its own kind rather than a terminal on a byte stream. Its
// cells hold a character and a PC attribute byte, as the PC's text screen did, so the picture
// goes out as cells (WriteConsoleOutputW) on a screen buffer of the program's own, in the PC's
// palette; keys come as key records that carry the PC's scan codes, and a resize is an input
// record. One wait covers the input, the end of the run and Ctrl+Break. The screen buffer, the
// modes and the palette the console had come back on every end, a crash included.
#include <windows.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "console/devices/cells/frame.h"
#include "console/devices/cells/graphics.h"
#include "console/devices/front_ends.h"
#include "console/devices/waiting_device.h"
#include "console/errors.h"
#include "console/platform/program_environment.h"
#include "console/platform/signals.h"
#include "console/platform/windows/control.h"
#include "keys.h"

namespace con {
namespace {

using Clock = std::chrono::steady_clock;

// The console's title while the last screen is held.
constexpr std::string_view kHoldTitle = "Нажмите любую клавишу / Press any key";

// The drawing method: braille where the console has a font for it (Windows Terminal, which says
// so in its environment), blocks in the classic console; --graphics braille or blocks decides.
GraphicsMethod drawing_method(std::optional<GraphicsMethod> asked) {
  if (asked == GraphicsMethod::braille || asked == GraphicsMethod::blocks) return *asked;
  return environment_text("WT_SESSION") ? GraphicsMethod::braille : GraphicsMethod::blocks;
}

// What the console had before the run, for the normal end and for a crash.
struct SavedConsole {
  HANDLE in = nullptr, out = nullptr;  // the console's input and the screen buffer it showed
  HANDLE screen = nullptr;             // the program's own screen buffer
  DWORD in_mode = 0;
  volatile LONG taken = 0;
};
SavedConsole saved;

// The console window's title, to put back after a notice.
std::wstring console_title() {
  wchar_t title[1024] = L"";
  GetConsoleTitleW(title, 1024);
  return title;
}

// Idempotent: only the first call after taking the console gives it back.
void give_back_console() {
  if (InterlockedExchange(&saved.taken, 0) == 0) return;
  SetConsoleActiveScreenBuffer(saved.out);
  SetConsoleMode(saved.in, saved.in_mode);
}

LPTOP_LEVEL_EXCEPTION_FILTER former_crash_filter = nullptr;

LONG WINAPI on_crash(EXCEPTION_POINTERS* crash) {
  give_back_console();
  return former_crash_filter ? former_crash_filter(crash) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int sig) {
  give_back_console();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The screen buffer's palette as the PC's 16 colours (the console's own differ).
void use_pc_palette(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!GetConsoleScreenBufferInfoEx(screen, &info)) return;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = pc_rgb(c);
    info.ColorTable[c] = RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  // The window size read back is one smaller than the one to set.
  ++info.srWindow.Right;
  ++info.srWindow.Bottom;
  SetConsoleScreenBufferInfoEx(screen, &info);
}

// The screen buffer 80 x 25 and its window as large, where the console allows: a buffer may
// not be smaller than its window, so the window shrinks first, then grows to the buffer.
void fit_to_pc_screen(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return;
  const SHORT width = std::min<SHORT>(info.srWindow.Right - info.srWindow.Left + 1, Screen::cols);
  const SHORT height = std::min<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1, Screen::rows);
  const SMALL_RECT smaller{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
  SetConsoleWindowInfo(screen, TRUE, &smaller);
  SetConsoleScreenBufferSize(screen, COORD{Screen::cols, Screen::rows});
  const SMALL_RECT whole{0, 0, Screen::cols - 1, Screen::rows - 1};
  SetConsoleWindowInfo(screen, TRUE, &whole);
}

void take_console() {
  former_crash_filter = SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
  // Keys one by one without echo; Ctrl+C as a key; no mouse selection that would stop output.
  SetConsoleMode(saved.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  fit_to_pc_screen(saved.screen);
  use_pc_palette(saved.screen);
  SetConsoleActiveScreenBuffer(saved.screen);
  InterlockedExchange(&saved.taken, 1);
}

// A PC attribute as a console attribute: the same bits, but the console shows bit 7 as a bright
// background where the PC blinks, so the blinking phase decides the text colour instead.
WORD console_attribute(std::uint8_t attr, bool blink_hidden) {
  const WORD background = attr >> 4 & 7;
  const WORD foreground = (attr & 0x80) && blink_hidden ? background : attr & 15;
  return static_cast<WORD>(background << 4 | foreground);
}

class WindowsConsoleDevice final : public WaitingDevice {
 public:
  explicit WindowsConsoleDevice(TerminalOptions options)
      : WaitingDevice(std::move(options.typed_ahead), options.clock_start),
        // The console has no image protocol: the drawing is in braille or block characters.
        drawing_(drawing_method(options.graphics)) {
    install_termination_handlers();
    take_interrupts_as_keys(true);
    take_console();
    query_size();
    redraw();
  }

  ~WindowsConsoleDevice() override {
    if (notice_.end()) SetConsoleTitleW(saved_title_.c_str());
    give_back_console();
    take_interrupts_as_keys(false);
    // What the program showed last stays readable on the console's own screen.
    if (have_picture_) {
      const std::string text = picture_text(picture_);
      const std::wstring wide = to_wide(text);
      DWORD written = 0;
      WriteConsoleW(saved.out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
    CloseHandle(saved.screen);
  }

  void present(const Screen& screen, bool wait_point) override {
    if (wait_point) check_termination();
    picture_ = TextPicture::of(screen);
    end_notice_when_due();
    if (screen.graphics()) drawing_.draw(screen, picture_);
    have_picture_ = true;
    read_input();
    show();
  }

  // Ctrl+C and Ctrl+Break come through the console's control handler, not as key records.
  bool take_break() override {
    if (take_interrupt()) keys_.type(key_break);
    return WaitingDevice::take_break();
  }

  // In the console window's title for two seconds; the title before it comes back after.
  void notify(std::string_view text) override {
    SetConsoleTitleW(to_wide(title_text(text)).c_str());
    notice_.show(Clock::now());
  }

  // A console of the program's own closes with it: every end keeps the last screen until a key
  // (a report's through hold_final_screen, any other in finish).
  bool vanishes_at_end() const override { return own_console_; }

  std::optional<Key> hold_final_screen(const Screen& screen) override {
    if (!own_console_) return std::nullopt;
    present(screen, false);
    return hold();
  }

  std::string finish() override {
    if (own_console_ && !held_) hold();
    return {};
  }

  // In the console's title, where it stays once the run is over.
  void explain_end(std::string_view text) override {
    notice_.end();
    saved_title_ = to_wide(title_text(text));
    explained_ = true;
    SetConsoleTitleW(saved_title_.c_str());
  }

  bool leaves_screen_beside_stderr() const override {
    DWORD mode = 0;
    return have_picture_ && GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  }

 private:
  static std::wstring to_wide(std::string_view utf8) {
    std::wstring out;
    for (std::size_t pos = 0; pos < utf8.size();) {
      const char32_t c = next_utf8(utf8, pos);
      if (c == U'\n') out += L'\r';
      out += c < 0x10000 ? static_cast<wchar_t>(c) : L'?';
    }
    return out;
  }

  // Shows the picture until a key pressed from now on, Ctrl+C or the console's closing, saying
  // so last in the title (after what the title says already, a notice or an explanation).
  std::optional<Key> hold() {
    held_ = holding_ = true;
    const std::wstring title = console_title();
    // What the title says beyond the console's own title (a notice, the explaining line) stays,
    // the hold's words after it.
    const bool plain = title == saved_title_ && !explained_;
    SetConsoleTitleW(((plain ? L"" : title + L" \u2014 ") + to_wide(kHoldTitle)).c_str());
    // Keys typed before the hold (a second Esc) do not end it.
    read_input();
    FlushConsoleInputBuffer(saved.in);
    keys_ = KeyBuffer();
    std::optional<Key> key;
    try {
      wait(std::nullopt, true);
      key = keys_.take();
    } catch (const ProgramExit&) {
    }
    holding_ = false;
    SetConsoleTitleW(title.c_str());
    return key;
  }

  void query_size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(saved.screen, &info)) return;
    rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
    cols_ = info.srWindow.Right - info.srWindow.Left + 1;
  }

  // Draws everything again: the picture, or the notice while the console is too small.
  void redraw() {
    shown_valid_ = false;
    show();
  }

  // Brings the console up to the picture: the rows that changed, then the cursor.
  void show() {
    const bool small = rows_ < Screen::rows || cols_ < Screen::cols;
    if (small != too_small_) shown_valid_ = false;
    too_small_ = small;
    if (too_small_) return show_notice();
    const bool hidden = blink_hidden();
    for (int row = 0; row < Screen::rows; ++row) {
      std::array<CHAR_INFO, Screen::cols> line{};
      for (int col = 0; col < Screen::cols; ++col) {
        const std::size_t i = static_cast<std::size_t>(row * Screen::cols + col);
        const Cell& cell = have_picture_ ? picture_.cells[i] : Cell{0x20, 0x07};
        const char32_t glyph =
            have_picture_ && picture_.glyphs[i] ? picture_.glyphs[i] : cp866_glyph(cell.ch);
        line[col].Char.UnicodeChar = glyph < 0x10000 ? static_cast<wchar_t>(glyph) : L'?';
        line[col].Attributes = console_attribute(cell.attr, hidden);
      }
      auto& shown = shown_[static_cast<std::size_t>(row)];
      if (shown_valid_ && std::equal(line.begin(), line.end(), shown.begin(),
                                     [](const CHAR_INFO& a, const CHAR_INFO& b) {
                                       return a.Char.UnicodeChar == b.Char.UnicodeChar &&
                                              a.Attributes == b.Attributes;
                                     }))
        continue;
      SMALL_RECT rect{0, static_cast<SHORT>(row), Screen::cols - 1, static_cast<SHORT>(row)};
      WriteConsoleOutputW(saved.screen, line.data(), COORD{Screen::cols, 1}, COORD{0, 0}, &rect);
      shown = line;
    }
    shown_valid_ = true;
    show_cursor();
  }

  void show_cursor() {
    const bool visible = have_picture_ && picture_.cursor_visible;
    const int row = std::clamp(picture_.cursor_row, 1, Screen::rows) - 1;
    const int col = std::clamp(picture_.cursor_col, 1, Screen::cols) - 1;
    if (visible)
      SetConsoleCursorPosition(saved.screen,
                               COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)});
    // The PC's cursor: two scan lines of fourteen, the console's smallest size near it.
    const DWORD percent =
        (TextCursor::last_line - TextCursor::first_line + 1) * 100 / Screen::cell_height;
    CONSOLE_CURSOR_INFO cursor{std::max<DWORD>(percent, 1), visible ? TRUE : FALSE};
    SetConsoleCursorInfo(saved.screen, &cursor);
  }

  // The notice on a blank console, the size needed and found in Russian and English.
  void show_notice() {
    const int width = std::clamp(cols_, 1, Screen::cols);
    const int height = std::clamp(rows_, 1, Screen::rows);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
    for (auto& cell : cells) {
      cell.Char.UnicodeChar = L' ';
      cell.Attributes = 0x07;
    }
    const auto lines = wrapped_notice(small_terminal_notice(cols_, rows_), width, height);
    for (std::size_t row = 0; row < lines.size(); ++row)
      for (std::size_t col = 0; col < lines[row].size(); ++col) {
        const char32_t c = lines[row][col];
        cells[row * static_cast<std::size_t>(width) + col].Char.UnicodeChar =
            c < 0x10000 ? static_cast<wchar_t>(c) : L'?';
      }
    SMALL_RECT rect{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    WriteConsoleOutputW(saved.screen, cells.data(),
                        COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                        &rect);
    CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(saved.screen, &cursor);
  }

  // Blinking text is hidden for half of each period, as on the PC (about 1.9 Hz).
  bool blink_hidden() const {
    const auto t = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
    return t.count() / kBlinkHalfPeriod.count() % 2 == 1;
  }

  bool has_blinking() const {
    if (!have_picture_) return false;
    return std::any_of(picture_.cells.begin(), picture_.cells.end(),
                       [](const Cell& c) { return (c.attr & 0x80) != 0; });
  }

  void take_events() override {
    if (take_interrupt()) keys_.type(key_break);
  }

  // Wakes up for the input, the end of the run and Ctrl+Break, and turns the blinking text at
  // its pace.
  void sleep(WakeUp& wake, Clock::time_point now) override {
    const bool blinking = has_blinking() && !too_small_;
    if (blinking)
      wake.sooner(now + kBlinkHalfPeriod -
                  (now - started_) % std::chrono::duration_cast<Clock::duration>(kBlinkHalfPeriod));
    const auto ms = wake.milliseconds_from(now);
    HANDLE events[3] = {saved.in, end_event(), interrupt_event()};
    const DWORD woke =
        WaitForMultipleObjects(3, events, FALSE, ms ? static_cast<DWORD>(*ms) : INFINITE);
    if (woke == WAIT_FAILED) throw ProgramExit(exit_input_ran_out, "input ran out");
    if (woke == WAIT_OBJECT_0) read_input();
    if (blinking) show();
  }

  void notice_over() override {
    if (!holding_) {
      SetConsoleTitleW(saved_title_.c_str());
      return;
    }
    const std::wstring before = explained_ ? saved_title_ + L" \u2014 " : L"";
    SetConsoleTitleW((before + to_wide(kHoldTitle)).c_str());
  }

  // Takes the input records waiting: keys into the buffer, a resize as a redraw.
  void read_input() {
    for (;;) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(saved.in, &waiting) || waiting == 0) return;
      INPUT_RECORD records[64];
      DWORD n = 0;
      if (!ReadConsoleInputW(saved.in, records, 64, &n)) return;
      bool resized = false;
      for (DWORD i = 0; i < n; ++i) {
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
        if (records[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        const auto key = console_key({.key_down = k.bKeyDown != 0,
                                      .virtual_key = k.wVirtualKeyCode,
                                      .unicode = static_cast<char16_t>(k.uChar.UnicodeChar),
                                      .control_state = k.dwControlKeyState});
        if (!key) continue;
        bool dropped = false;
        for (WORD r = 0; r < std::max<WORD>(k.wRepeatCount, 1); ++r) dropped |= !keys_.type(*key);
        if (dropped) ring_bell();
      }
      if (resized) {
        query_size();
        redraw();
      }
    }
  }

  void ring_bell() override {
    DWORD written = 0;
    WriteConsoleW(saved.screen, L"\a", 1, &written, nullptr);
  }

  static constexpr std::chrono::milliseconds kBlinkHalfPeriod{267};

  TextPicture picture_;
  bool have_picture_ = false;
  DrawingCells drawing_;
  std::wstring saved_title_ = console_title();
  std::array<std::array<CHAR_INFO, Screen::cols>, Screen::rows> shown_{};
  bool shown_valid_ = false;
  int rows_ = Screen::rows, cols_ = Screen::cols;
  bool too_small_ = false;
  Clock::time_point started_ = Clock::now();
  const bool own_console_ = console_is_own();
  bool held_ = false;       // the last screen was held once
  bool explained_ = false;  // the title holds the line explaining the end
  bool holding_ = false;    // and is now
};

}  // namespace

std::unique_ptr<Device> make_terminal_device(TerminalOptions options) {
  saved.in = GetStdHandle(STD_INPUT_HANDLE);
  saved.out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD out_mode = 0;
  if (!GetConsoleMode(saved.in, &saved.in_mode) || !GetConsoleMode(saved.out, &out_mode))
    throw ProgramExit(exit_usage, "the console front end needs stdin and stdout on a console");
  saved.screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (saved.screen == INVALID_HANDLE_VALUE)
    throw ProgramExit(exit_usage, "the console gives no screen buffer of its own");
  return std::make_unique<WindowsConsoleDevice>(std::move(options));
}

void emergency_terminal_restore() { give_back_console(); }

}  // namespace con
