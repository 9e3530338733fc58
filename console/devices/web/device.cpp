// The web page's front end. The page's script (web/lab.js) draws, takes keys and plays notes;
// this side hands it the picture rows that changed, and waits on its promises through
// ASYNCIFY, so a program that waits for a key costs the browser nothing.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp866.h"
#include "console/devices/blink_rates.h"
#include "console/devices/day_clock.h"
#include "console/devices/front_ends.h"
#include "console/devices/key_buffer.h"
#include "console/devices/sound/speaker.h"
#include "console/devices/title_notice.h"
#include "console/key_script.h"

namespace con {
namespace {

constexpr double frame_ms = 1000.0 / frames_per_second;

// The page hands over each key press in the key-script notation ("{Up}", "{Ctrl+Break}", typed
// text as itself, a paste in one piece), so the names of keys live in one table (key_script.cpp).
constexpr int longest_key_text = 4096;

// clang-format off
EM_JS(int, lab_page_present, (), { return !!(Module.lab && Module.lab.show); });

EM_JS(void, lab_page_start, (const std::uint32_t* palette, double blink_ms, double cursor_ms,
                             int cursor_first, int cursor_last), {
  Module.lab.start({
    palette: Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + 16)),
    blinkMs: blink_ms, cursorMs: cursor_ms, cursorLines: [cursor_first, cursor_last],
  });
});

EM_JS(void, lab_page_show, (int mode, const std::uint8_t* pixels, int first_y, int last_y,
                            const std::uint8_t* cells, int cursor_row, int cursor_col,
                            int cursor_colour, int cursor_visible, const char* rows), {
  Module.lab.show({
    mode: mode, firstY: first_y, lastY: last_y, rows: UTF8ToString(rows),
    pixels: HEAPU8.subarray(pixels, pixels + 640 * 350),
    cells: HEAPU8.subarray(cells, cells + 2 * 80 * 25),
    cursor: { row: cursor_row, col: cursor_col, colour: cursor_colour, visible: !!cursor_visible },
  });
});

// The next key press as UTF-8 into `text`: its length, or -1 when none came in time.
EM_ASYNC_JS(int, lab_page_next_key, (double timeout_ms, char* text, int size), {
  const key = await Module.lab.nextKey(timeout_ms < 0 ? null : timeout_ms);
  if (key === null) return -1;
  const bytes = new TextEncoder().encode(key).subarray(0, size);
  HEAPU8.set(bytes, text);
  return bytes.length;
});

EM_ASYNC_JS(void, lab_page_sleep, (double ms), {
  await Module.lab.sleep(ms);
});

// Notes as (frequency, length, sounding part of the length) in seconds.
EM_ASYNC_JS(void, lab_page_play, (const double* notes, int count), {
  const list = [];
  for (let i = 0, at = notes >> 3; i < count; ++i, at += 3)
    list.push({ frequency: HEAPF64[at], seconds: HEAPF64[at + 1], sounding: HEAPF64[at + 2] });
  await Module.lab.play(list);
});
// A notice in the page's status line for `ms`, the status before it shown again after.
EM_JS(void, lab_page_notify, (const char* text, double ms), {
  Module.lab.notify(UTF8ToString(text), ms);
});

// The file of the current folder offered to the user as a download.
EM_JS(void, lab_page_offer, (const char* name), {
  Module.lab.offer(UTF8ToString(name));
});
// clang-format on

using Clock = std::chrono::steady_clock;

// The page draws the picture, and composes blinking text and the cursor into it at their own
// pace, so a program waiting for a key costs the browser next to nothing.
//
// With --clock the day clock moves on by the program's pauses and tunes and by the time it waited
// for the user's keys, not by the time the page took to load or to compute: a run of a key script
// reads the same clock as the headless run of that script, so linklab draws the same questions.
class WebDevice final : public Device {
 public:
  explicit WebDevice(WebOptions options)
      : keys_(std::move(options.typed_ahead)),
        clock_(options.clock_start,
               options.clock_start ? DayClock::Flow::virtual_only : DayClock::Flow::real),
        set_clock_(options.clock_start.has_value()) {
    std::uint32_t palette[16];
    for (int c = 0; c < 16; ++c) palette[c] = pc_rgb(c);
    lab_page_start(palette, blink_frames * frame_ms, cursor_frames * frame_ms,
                   TextCursor::first_line, TextCursor::last_line);
  }

  void present(const Screen& screen, bool) override {
    const bool whole = first_ || screen.mode != shown_mode_;
    int first_y = Screen::height, last_y = 0;
    auto mark = [&](int y0, int y1) {
      first_y = std::min(first_y, y0);
      last_y = std::max(last_y, y1);
    };
    if (screen.graphics() && screen.pixels.size() == picture_.size()) {
      for (int y = 0; y < Screen::height; ++y) {
        const std::uint8_t* row = &screen.pixels[y * Screen::width];
        std::uint8_t* to = &picture_[y * Screen::width];
        if (!whole && std::memcmp(row, to, Screen::width) == 0) continue;
        std::memcpy(to, row, Screen::width);
        mark(y, y + 1);
      }
    } else {
      for (int row = 1; row <= Screen::rows; ++row) {
        const auto* now = &screen.cells[(row - 1) * Screen::cols];
        if (!whole && std::equal(now, now + Screen::cols, &shown_cells_[(row - 1) * Screen::cols]))
          continue;
        render_text_row(screen, row, picture_.data());
        mark((row - 1) * Screen::cell_height, row * Screen::cell_height);
      }
    }
    std::copy(screen.cells.begin(), screen.cells.end(), shown_cells_.begin());
    for (std::size_t i = 0; i < shown_cells_.size(); ++i) {
      cells_[2 * i] = shown_cells_[i].ch;
      cells_[2 * i + 1] = shown_cells_[i].attr;
    }
    shown_mode_ = screen.mode;
    first_ = false;
    const bool cursor_moved = screen.cursor_visible != cursor_visible_ ||
                              screen.cursor_row != cursor_row_ || screen.cursor_col != cursor_col_;
    cursor_visible_ = screen.cursor_visible;
    cursor_row_ = screen.cursor_row;
    cursor_col_ = screen.cursor_col;
    if (first_y >= last_y && !cursor_moved) return;
    const TextCursor cursor = TextCursor::of(screen);
    lab_page_show(screen.mode, picture_.data(), first_y, std::max(first_y, last_y), cells_.data(),
                  cursor.row, cursor.col, cursor.colour, cursor_visible_,
                  rows_text(screen).c_str());
  }

  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    // Keys that come while the program waits are its own, however many come at once.
    keys_.program_waits(true);
    if (auto k = keys_.take()) return k;
    const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
    for (;;) {
      double wait_ms = -1;
      if (deadline)
        wait_ms = std::max(
            0.0, std::chrono::duration<double, std::milli>(*deadline - Clock::now()).count());
      char text[longest_key_text];
      const auto asked = Clock::now();
      const int length = lab_page_next_key(wait_ms, text, longest_key_text);
      passed(std::chrono::duration<double>(Clock::now() - asked).count());
      if (length < 0) return std::nullopt;
      type(std::string_view(text, static_cast<std::size_t>(length)));
      if (auto k = keys_.take()) return k;
    }
  }

  void pause(double seconds) override {
    keys_.program_waits(false);
    passed(pause_length(seconds));
    lab_page_sleep(pause_length(seconds) * 1000.0);
  }

  void play(const std::vector<Note>& notes) override {
    keys_.program_waits(false);
    std::vector<double> flat;
    for (const Note& n : notes) {
      const double length = pause_length(n.seconds);
      flat.insert(flat.end(), {n.frequency_hz, length, length * sounding_part});
      passed(length);
    }
    lab_page_play(flat.data(), static_cast<int>(notes.size()));
  }

  double seconds_since_midnight() override { return clock_.seconds_since_midnight(); }

  // The keys typed during a pause or a tune wait in the page: they come into the buffer first,
  // as keys typed while the program was busy, in their order.
  std::size_t take_typed(bool (*which)(const Key&)) override {
    for (;;) {
      char text[longest_key_text];
      const int length = lab_page_next_key(0, text, longest_key_text);
      if (length < 0) break;
      type(std::string_view(text, static_cast<std::size_t>(length)));
    }
    return keys_.remove_typed(which);
  }

  void notify(std::string_view text) override {
    lab_page_notify(std::string(text).c_str(),
                    std::chrono::duration<double, std::milli>(TitleNotice::shown_for).count());
  }

  void offer(const std::vector<std::string>& files) override {
    for (const std::string& name : files) lab_page_offer(name.c_str());
  }

 private:
  // The page's keys; in a paste, a character outside CP866 has no key on the PC: it alone is
  // dropped.
  void type(std::string_view text) {
    try {
      for (const Key& k : parse_key_script(text, false)) keys_.type(k);
      return;
    } catch (const KeyScriptError&) {
    }
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = at + 1;
      if (text.substr(at, 2) == "{{")
        end = at + 2;
      else if (text[at] == '{')
        end = std::min(text.find('}', at), text.size() - 1) + 1;
      else
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      try {
        for (const Key& k : parse_key_script(text.substr(at, end - at), false)) keys_.type(k);
      } catch (const KeyScriptError&) {
      }
      at = end;
    }
  }

  // The text rows as they read (on a graphics screen the text written on it), for the page's
  // screen-reader mirror: blanks at a row's end dropped, rows joined by line breaks.
  static std::string rows_text(const Screen& screen) {
    std::string text;
    for (int row = 0; row < Screen::rows; ++row) {
      std::string line;
      for (int col = 0; col < Screen::cols; ++col)
        append_utf8(line, cp866_glyph(screen.cells[row * Screen::cols + col].ch));
      line.erase(line.find_last_not_of(' ') + 1);
      text += line;
      if (row + 1 < Screen::rows) text += '\n';
    }
    return text;
  }

  // Time the run spent waiting, for a clock set by --clock (otherwise it runs on by itself).
  void passed(double seconds) {
    if (set_clock_) clock_.advance(seconds);
  }

  KeyBuffer keys_;
  DayClock clock_;
  bool set_clock_;
  // The picture as shown (colour indices, no blinking, no cursor) and the cells behind it, in
  // the page's form: character and attribute bytes in turn.
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(Screen::width * Screen::height, 0);
  std::array<Cell, Screen::rows * Screen::cols> shown_cells_{};
  std::array<std::uint8_t, 2 * Screen::rows * Screen::cols> cells_{};
  int shown_mode_ = 0;
  bool first_ = true;
  bool cursor_visible_ = false;
  int cursor_row_ = 1, cursor_col_ = 1;
};

}  // namespace

bool web_page_available() { return lab_page_present() != 0; }

std::unique_ptr<Device> make_web_device(WebOptions options) {
  return std::make_unique<WebDevice>(std::move(options));
}

}  // namespace con
