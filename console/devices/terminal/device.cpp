// The terminal: the only front end that shares its medium with the shell, so it takes the
// terminal over (raw keys, the alternate screen) and gives it back as it was on every way out,
// stop and continue included; it finds out at start how it can show the graphics screen, decodes
// bytes into keys, and redraws on resize (a notice while the terminal is smaller than 80 x 25).
// A notice (what F12 saved) goes into the title where the title comes back after it, else onto
// the screen for its time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "caps.h"
#include "colours.h"
#include "console/cp866.h"
#include "console/devices/cells/frame.h"
#include "console/devices/front_ends.h"
#include "console/devices/waiting_device.h"
#include "console/errors.h"
#include "console/platform/posix/signal_pipe.h"
#include "console/platform/posix/signals.h"
#include "keys.h"
#include "probe.h"
#include "restore.h"
#include "titles.h"

namespace con {
namespace {

constexpr int kIn = 0;
// How long the bytes of one escape sequence may be apart; a lone ESC is the Esc key after it.
constexpr auto kEscapeTimeout = std::chrono::milliseconds(25);
// The shortest time between two images of the graphics screen (kitty, sixel).
constexpr auto kImageInterval = std::chrono::milliseconds(200);
// How long the terminal may take to answer the graphics probe; one that answers nothing in this
// time gets braille.
constexpr auto kProbeTimeout = std::chrono::milliseconds(200);
// The id of the kitty image that shows the graphics screen.
constexpr unsigned kImageId = 866;
// Once a signal is to end the run, how much longer writes may wait for a terminal that reads
// slowly, in all: one that stopped reading cannot hold the run.
constexpr auto kEndingWrites = std::chrono::milliseconds(500);

// Keys are read raw: no echo, no line editing, Ctrl+C, Ctrl+Z and Ctrl+S as bytes.
termios raw_mode(termios t) {
  t.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  t.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

FrameStrings frame_strings(const TerminalCaps& caps) {
  FrameStrings s;
  s.move = [caps](int row, int col) { return move_cursor(caps, row, col); };
  s.hide_cursor = caps.hide_cursor;
  s.show_cursor = caps.show_cursor;
  const ColourDepth depth = choose_colour_depth(std::getenv("COLORTERM"), caps.colours, caps.rgb);
  for (int a = 0; a < 256; ++a)
    s.attribute[a] = attribute_sequence(static_cast<std::uint8_t>(a), depth);
  // The screen is cleared in the PC's black: a terminal larger than 80 x 25 shows black around
  // the PC's screen, not its own background (terminals erase in the colour in force).
  s.clear = caps.reset_attributes + s.attribute[0x07] + caps.clear;
  s.bottom_right_safe = caps.bottom_right_safe;
  s.draw_cursor = caps.cursor_look == CursorLook::drawn;
  s.underline = caps.underline;
  if (caps.cursor_look == CursorLook::coloured) s.cursor_colour = caps.cursor_colour;
  return s;
}

class TerminalDevice final : public WaitingDevice {
 public:
  // The screen goes out on `out`, which the device closes at its end when `own_out`.
  TerminalDevice(TerminalOptions options, const TerminalCaps& caps, const termios& saved, int out,
                 bool own_out)
      : WaitingDevice(std::move(options.typed_ahead), options.clock_start),
        out_(out),
        own_out_(own_out),
        caps_(caps),
        strings_(frame_strings(caps)),
        writer_(strings_),
        saved_(saved),
        graphics_asked_(options.graphics) {
    // Without an alternate screen the picture is cleared away at the end instead. GNU screen
    // ignores the alternate screen unless told otherwise: the picture is cleared there too, so
    // that the last screen stands once, as the text written after it.
    restore_bytes_ = caps_.cursor_colour_reset + caps_.reset_attributes + caps_.show_cursor +
                     (caps_.leave_screen.empty() ? caps_.clear
                      : in_gnu_screen()          ? caps_.leave_screen + caps_.clear
                                                 : caps_.leave_screen);
    install_termination_handlers();
    hold_stderr();
    take_terminal();
    query_size();
    choose_graphics();
    redraw();
  }

  ~TerminalDevice() override {
    if (notice_.end() && notice_in_title_) write_out(title_back());
    give_back_terminal();
    // What the program showed last stays readable after the alternate screen is gone.
    if (have_picture_) write_out(picture_text(picture_));
    release_stderr();
    if (own_out_) close(out_);
  }

  void present(const Screen& screen, bool wait_point) override {
    if (wait_point) check_termination();
    end_notice_when_due();
    picture_ = TextPicture::of(screen);
    image_wanted_ = screen.graphics() && has_image_protocol();
    if (image_wanted_)
      image_pixels(screen, image_);
    else if (screen.graphics())
      drawing_.draw(screen, picture_);
    // The image state follows the screen at once: nothing is due for a screen without an image.
    if (!image_wanted_) image_pending_ = false;
    have_picture_ = true;
    handle_events();
    if (!too_small_) show();
  }

  // In the title of the terminal's window where the terminal gives the title before it back
  // from its title stack (xterm's sequences), else on a row of the screen: below the picture
  // where the terminal has rows to spare, over its bottom row where not.
  void notify(std::string_view text) override {
    if (!notice_in_title_) {
      screen_notice_ = title_text(text);
      notice_.show(Clock::now());
      if (have_picture_ && !too_small_) show();
      return;
    }
    std::string out = notice_.showing() ? "" : "\x1b[22;2t";
    out += "\x1b]2;" + title_text(text) + '\a';
    write_out(out);
    notice_.show(Clock::now());
    arm_terminal_restore(kIn, out_, saved_, title_back() + restore_bytes_);
  }

  bool leaves_screen_beside_stderr() const override {
    return have_picture_ && stderr_writes_to(out_);
  }

 private:
  // Inside GNU screen (which sets STY in its windows; tmux sets TMUX): it has no image
  // protocol, and takes an image query or a title for its own.
  static bool in_gnu_screen() {
    const char* sty = std::getenv("STY");
    const char* tmux = std::getenv("TMUX");
    const char* term = std::getenv("TERM");
    return sty && *sty && !(tmux && *tmux) && term && std::string_view(term).starts_with("screen");
  }

  // The title before the notice, taken from the stack.
  static std::string title_back() { return "\x1b[23;2t"; }

  void end_notice() {
    if (!notice_in_title_) {
      screen_notice_.reset();
      if (have_picture_ && !too_small_) show();
      return;
    }
    write_out(title_back());
    arm_terminal_restore(kIn, out_, saved_, restore_bytes_);
  }

  // Where the kitty image goes: 80 x 25 cells at the top left at most, not a larger
  // terminal's whole area.
  ImageFit kitty_image_fit() const {
    return kitty_fit(std::min(rows_, Screen::rows), std::min(cols_, Screen::cols), cell_);
  }

  // The terminal row the notice is written on by itself, outside the picture: the first below
  // the 80 x 25 cells, or the last below an image that leaves it free (sixel always keeps off
  // it); -1 where the notice goes over the picture's bottom row, in its cells or in its image.
  int notice_line_row() const {
    if (rows_ > Screen::rows) return Screen::rows;
    if (image_wanted_ && (graphics_ == GraphicsMethod::sixel || kitty_image_fit().rows < rows_))
      return rows_ - 1;
    return -1;
  }

  bool notice_over_picture() const { return screen_notice_ && notice_line_row() < 0; }

  // The cells as they are to be shown: the picture, its bottom row holding the notice while one
  // shows over it.
  const TextPicture& shown_picture() {
    if (!notice_over_picture()) return picture_;
    noticed_picture_ = picture_;
    const std::vector<Cell> row = notice_row(*screen_notice_, Screen::cols);
    const std::size_t first = (Screen::rows - 1) * Screen::cols;
    std::copy(row.begin(), row.end(), noticed_picture_.cells.begin() + first);
    std::fill_n(noticed_picture_.glyphs.begin() + first, Screen::cols, 0);
    return noticed_picture_;
  }

  // The image as it is to be shown: the screen's, its bottom text row holding the notice while
  // one shows over it, in white on black (an image shrunk to the terminal keeps lit strokes,
  // not dark ones).
  const std::vector<std::uint8_t>& shown_image() {
    if (!notice_over_picture()) return image_;
    noticed_image_.assign(image_.begin(), image_.end());
    Screen cells;
    const std::vector<Cell> row = notice_row(*screen_notice_, Screen::cols, 0x0F);
    std::copy(row.begin(), row.end(), cells.cells.begin() + (Screen::rows - 1) * Screen::cols);
    render_text_row(cells, Screen::rows, noticed_image_.data());
    return noticed_image_;
  }

  // The bytes that bring the notice's own row up to date: the notice written there, or the row
  // it was on blanked in black once it is over or goes elsewhere. The cursor is hidden meanwhile
  // and placed again after it.
  std::string notice_line() {
    const int row = screen_notice_ ? notice_line_row() : -1;
    const std::string text = row >= 0 ? *screen_notice_ : std::string();
    if (row == line_row_ && text == line_text_) return {};
    std::string out = strings_.hide_cursor;
    auto write_row = [&](int at, const std::vector<Cell>& cells) {
      out += move_cursor(caps_, at, 0);
      out += strings_.attribute[cells.empty() ? 0 : cells.front().attr];
      for (const Cell& cell : cells) append_utf8(out, cp866_glyph(cell.ch));
    };
    auto width = [&](int at) {
      return std::min(cols_, Screen::cols) - (at + 1 == rows_ && !caps_.bottom_right_safe);
    };
    if (line_row_ >= 0 && line_row_ != row)
      write_row(line_row_,
                std::vector<Cell>(static_cast<std::size_t>(width(line_row_)), Cell{' ', 0x00}));
    if (row >= 0) write_row(row, notice_row(text, width(row)));
    out += caps_.reset_attributes;
    line_row_ = row;
    line_text_ = text;
    writer_.cursor_moved();
    if (!image_wanted_) out += writer_.update(shown_picture());
    return out;
  }

  // The terminal was cleared: its notice row holds nothing.
  void notice_line_cleared() {
    line_row_ = -1;
    line_text_.clear();
  }

  void take_terminal() {
    arm_terminal_restore(kIn, out_, saved_, restore_bytes_);
    const termios raw = raw_mode(saved_);
    tcsetattr(kIn, TCSADRAIN, &raw);
    write_out(caps_.enter_screen + caps_.hide_cursor);
  }

  void give_back_terminal() {
    // The settings come back once the restore's bytes are out, or at once where the terminal
    // does not take them (a signal ends the wait for them to drain too).
    const bool written = write_out(restore_bytes_);
    if (!(written && !termination_status() && tcsetattr(kIn, TCSADRAIN, &saved_) == 0))
      tcsetattr(kIn, TCSANOW, &saved_);
    disarm_terminal_restore();
  }

  void query_size() {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      // Beyond kMostCells a side no real terminal goes: the area drawn stays bounded.
      rows_ = std::min<int>(ws.ws_row, kMostCells);
      cols_ = std::min<int>(ws.ws_col, kMostCells);
      // The window's size in pixels, where the terminal fills it in (and not beyond belief).
      if (ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row)
        cell_ = sane_cell({ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row});
    }
  }

  bool has_image_protocol() const {
    return graphics_ == GraphicsMethod::kitty || graphics_ == GraphicsMethod::sixel;
  }

  // How the graphics screen is shown, decided once: the --graphics choice, blocks on the Linux
  // console, braille in tmux, or what the terminal answers to the probe, which also asks for the
  // cell size in pixels when an image is to be fitted and the window size did not tell it. Keys
  // typed meanwhile are kept; the replies are not.
  void choose_graphics() {
    const char* tmux = std::getenv("TMUX");
    const auto method = graphics_without_probe(graphics_asked_, (tmux && *tmux) || in_gnu_screen(),
                                               std::getenv("TERM"));
    const bool may_show_image =
        !method || *method == GraphicsMethod::kitty || *method == GraphicsMethod::sixel;
    const bool ask_cell = may_show_image && !cell_.known();
    graphics_ = method.value_or(GraphicsMethod::braille);
    if (!method || ask_cell) {
      ProbeReplies replies =
          ask_terminal(kIn, out_, startup_probe(!method, ask_cell), kProbeTimeout);
      if (!method) graphics_ = probed_method(replies);
      if (ask_cell) cell_ = replied_cell_size(replies, rows_, cols_);
      if (!replies.other.empty()) take_input(replies.other);
    }
    drawing_ = DrawingCells(graphics_);
    if (graphics_ == GraphicsMethod::kitty) {
      restore_bytes_ = kitty_delete(kImageId) + restore_bytes_;
      arm_terminal_restore(kIn, out_, saved_, restore_bytes_);
    }
  }

  // Draws everything again: the picture, or the notice while the terminal is too small.
  void redraw() {
    writer_.invalidate();
    notice_line_cleared();
    std::string out = take_image_down();
    too_small_ = rows_ < Screen::rows || cols_ < Screen::cols;
    if (too_small_) {
      write_out(out +
                small_terminal_frame(strings_, small_terminal_notice(cols_, rows_), cols_, rows_));
    } else if (have_picture_) {
      write_out(out);
      show();
    } else {
      write_out(out + strings_.clear);
    }
  }

  // Brings the terminal up to the picture: in mode 9 with an image protocol the whole screen as
  // one image, fitted to the terminal, over cells cleared to black (sent again only when it
  // changed), else the cells that changed.
  void show() {
    std::string out;
    if (image_wanted_) {
      if (!image_on_screen_) {
        out = black_area();
        writer_.invalidate();
        notice_line_cleared();
      }
      const std::vector<std::uint8_t>& image = shown_image();
      const auto now = Clock::now();
      image_pending_ =
          image_on_screen_ && image != image_sent_ && now < image_time_ + kImageInterval;
      if (!image_pending_ && (!image_on_screen_ || image != image_sent_)) {
        image_time_ = now;
        out += strings_.move(0, 0);
        // The picture covers the cells the text screen does (80 x 25 at the top left), not a
        // larger terminal's whole area; sixel keeps off the last row, which may be the one
        // below them.
        const int cols = std::min(cols_, Screen::cols);
        if (graphics_ == GraphicsMethod::kitty) {
          const ImageFit fit = kitty_image_fit();
          // A picture that must shrink is scaled here, as for sixel, and sent at the cells' size.
          if (fit.width < Screen::width || fit.height < Screen::height)
            out += kitty_image(scale_picture(image, fit.width, fit.height), kImageId, fit.columns,
                               fit.rows, fit.width);
          else
            out += kitty_image(image, kImageId, fit.columns, fit.rows);
        } else {
          const ImageFit fit = sixel_fit(std::min(rows_, Screen::rows + 1), cols, cell_);
          out += sixel_image(scale_picture(image, fit.width, fit.height), fit.width, fit.height,
                             cell_.known() ? cell_.height : 0);
        }
        image_sent_.assign(image.begin(), image.end());
        image_on_screen_ = true;
      }
    } else {
      image_pending_ = false;
      out = take_image_down();
      if (!writer_.valid()) notice_line_cleared();
      out += writer_.update(shown_picture());
    }
    out += notice_line();
    write_out(out);
  }

  // Every cell of the terminal blank on black (the picture's surroundings, as on the PC), the
  // cursor hidden.
  std::string black_area() const {
    std::string out = strings_.attribute[0x00] + caps_.clear + strings_.hide_cursor;
    const std::string blanks(static_cast<std::size_t>(cols_), ' ');
    for (int row = 0; row < rows_; ++row) {
      out += move_cursor(caps_, row, 0);
      out.append(blanks, 0,
                 row + 1 == rows_ && !caps_.bottom_right_safe ? blanks.size() - 1 : blanks.size());
    }
    return out + caps_.reset_attributes;
  }

  // The bytes that remove the image from the terminal (a sixel image goes with the cells that
  // are drawn over it); all cells are drawn afresh after it.
  std::string take_image_down() {
    if (!image_on_screen_) return {};
    image_on_screen_ = false;
    writer_.invalidate();
    return graphics_ == GraphicsMethod::kitty ? kitty_delete(kImageId) : std::string();
  }

  void handle_events() {
    events_.drain();
    bool again = false;
    if (events_.take(SIGTSTP)) {
      suspend();
      again = true;
    }
    if (events_.take(SIGCONT)) {  // continued after a stop that was not ours
      take_terminal();
      again = true;
    }
    if (events_.take(SIGWINCH)) again = true;
    if (again) {
      query_size();
      redraw();
    }
  }

  // SIGTSTP: the terminal goes back to the shell while the program is stopped, and is taken
  // again (with the settings the shell has then) when it continues.
  void suspend() {
    give_back_terminal();
    events_.raise_default(SIGTSTP);
    events_.take(SIGCONT);
    tcgetattr(kIn, &saved_);
    take_terminal();
  }

  void take_events() override { handle_events(); }

  // A lone Esc once the rest of a sequence is overdue; the image held back once its turn came.
  bool do_what_is_due() override {
    const auto now = Clock::now();
    if (escape_deadline_ && now >= *escape_deadline_) {
      std::deque<Key> keys;
      decoder_.flush(keys);
      escape_deadline_.reset();
      type_keys(keys);
      return true;
    }
    if (image_pending_ && !too_small_ && now >= image_time_ + kImageInterval) show();
    return false;
  }

  // The poll sleeps until the first thing due: the deadline, the rest of an escape sequence,
  // the next image, the notice's end; it never returns at once unless one of them is due now.
  void sleep(WakeUp& wake, Clock::time_point now) override {
    if (image_pending_ && !too_small_) wake.sooner(image_time_ + kImageInterval);
    wake.sooner(escape_deadline_);
    pollfd fds[3] = {{kIn, POLLIN, 0}, {events_.fd(), POLLIN, 0}, {termination_fd(), POLLIN, 0}};
    const int n = poll(fds, 3, wake.milliseconds_from(now).value_or(-1));
    if (n < 0 && errno != EINTR) throw std::runtime_error("poll on the terminal failed");
    if (n > 0 && fds[0].revents != 0) read_input();
  }

  void notice_over() override { end_notice(); }

  void ring_bell() override { write_out(caps_.ring); }

  void type_keys(const std::deque<Key>& keys) {
    bool dropped = false;
    for (Key key : keys) dropped |= !keys_.type(key);
    if (dropped) ring_bell();
  }

  void read_input() {
    char bytes[1024];
    const ssize_t n = read(kIn, bytes, sizeof bytes);
    if (n > 0) return take_input(std::string_view(bytes, static_cast<std::size_t>(n)));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal is gone (hung up or closed): no key can come any more.
    check_termination();
    throw ProgramExit(exit_input_ran_out, "input ran out");
  }

  // Decodes bytes from the terminal into typed keys; an unfinished sequence waits a moment for
  // the rest.
  void take_input(std::string_view bytes) {
    std::deque<Key> keys;
    decoder_.feed(bytes, keys);
    escape_deadline_.reset();
    if (decoder_.pending()) escape_deadline_ = Clock::now() + kEscapeTimeout;
    type_keys(keys);
  }

  // The whole frame, waiting while the terminal is slow to take it; resize and stop wait until
  // it is out. Once a signal is to end the run the waits end after kEndingWrites, and what is
  // left is dropped. False when not all of it went out.
  bool write_out(std::string_view bytes) {
    if (bytes.empty()) return true;
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : {SIGWINCH, SIGTSTP}) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        // A blocking descriptor (one of its own could not be opened) cannot wait with a limit.
        if (!out_nonblocking_ && termination_status()) break;
      } else if (!(n < 0 && errno == EAGAIN) || !wait_writable()) {
        break;  // the terminal is gone, or the time for ending is up
      }
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return done == bytes.size();
  }

  // Waits until the terminal takes more bytes, or a signal is to end the run; false once that
  // signal has come and its time for writing is up.
  bool wait_writable() {
    if (!ending_by_ && termination_status()) ending_by_ = Clock::now() + kEndingWrites;
    int timeout = -1;
    if (ending_by_) {
      timeout = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(*ending_by_ - Clock::now()).count());
      if (timeout <= 0) return false;
    }
    pollfd wait[2] = {{out_, POLLOUT, 0}, {ending_by_ ? -1 : termination_fd(), POLLIN, 0}};
    poll(wait, 2, timeout);
    return true;
  }

  int out_;
  bool own_out_;
  bool out_nonblocking_ = (fcntl(out_, F_GETFL) & O_NONBLOCK) != 0;
  std::optional<Clock::time_point> ending_by_;  // the end of writing once a signal came
  TerminalCaps caps_;
  FrameStrings strings_;
  FrameWriter writer_;
  termios saved_;
  std::string restore_bytes_;
  // Stop, continue and resize are handled at the next wait or presentation.
  SignalPipe events_{{SIGWINCH, SIGTSTP, SIGCONT}, true};
  TerminalKeyDecoder decoder_;
  std::optional<Clock::time_point> escape_deadline_;
  TextPicture picture_;
  bool have_picture_ = false;
  // The notice in the title, or else on the screen (`screen_notice_` while it shows there).
  // (The table leaves out the Linux console, which has no title, and GNU screen, which mangles it.)
  bool notice_in_title_ = con::notice_in_title(std::getenv);
  std::optional<std::string> screen_notice_;
  TextPicture noticed_picture_;
  std::vector<std::uint8_t> noticed_image_;
  int line_row_ = -1;  // the terminal row holding the notice by itself, -1 none
  std::string line_text_;
  std::optional<GraphicsMethod> graphics_asked_;
  GraphicsMethod graphics_ = GraphicsMethod::braille;
  bool image_wanted_ = false;     // the picture is shown as an image
  bool image_on_screen_ = false;  // the terminal shows the image sent last
  std::vector<std::uint8_t> image_, image_sent_;
  DrawingCells drawing_;
  // An image goes out at most every kImageInterval; a newer picture waits for its turn (the
  // wait wakes up for it), so cycling hints do not resend the whole screen at every poll.
  bool image_pending_ = false;
  Clock::time_point image_time_{};
  CellSize cell_;  // pixels; unknown when the terminal does not say
  int rows_ = Screen::rows, cols_ = Screen::cols;
  bool too_small_ = false;
};

// The terminal of stdin, opened for the screen; -1 when it cannot be.
int open_terminal_of_stdin() {
  const char* name = ttyname(kIn);
  return name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
}

// A descriptor of the terminal `fd` writes to, of this run's own, whose writes never block (the
// shell's descriptor stays as it is); -1 when none can be opened.
int open_nonblocking(int fd) {
  const char* name = ttyname(fd);
  return name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
}

}  // namespace

std::unique_ptr<Device> make_terminal_device(TerminalOptions options) {
  const bool own_out = options.on_terminal_of_stdin && !isatty(1);
  const int out = own_out ? open_terminal_of_stdin() : 1;
  auto refuse = [&](const std::string& why) {
    if (own_out && out >= 0) close(out);
    throw ProgramExit(exit_usage, why);
  };
  termios saved{};
  if (!isatty(kIn) || out < 0 || !isatty(out) || tcgetattr(kIn, &saved) != 0)
    refuse("the terminal front end needs stdin and stdout on a terminal");
  const auto caps = read_terminal_caps(out);
  if (!caps) {
    const char* term = std::getenv("TERM");
    refuse(std::string("this terminal (TERM=") + (term ? term : "") +
           ") cannot place the cursor; run with --window");
  }
  // Writes that never block, so that a terminal that stops reading cannot hold the run.
  if (const int own = open_nonblocking(out); own >= 0) {
    if (own_out) close(out);
    return std::make_unique<TerminalDevice>(std::move(options), *caps, saved, own, true);
  }
  return std::make_unique<TerminalDevice>(std::move(options), *caps, saved, out, own_out);
}

}  // namespace con
