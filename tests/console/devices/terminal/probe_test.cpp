// The start-up probe: what a terminal's replies say, and the round trip on a pty.
#include "console/devices/terminal/probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "console/devices/cells/graphics.h"
#include "console/devices/terminal/keys.h"

namespace con {
namespace {

TEST(TerminalProbe, ProbeRepliesChooseTheMethod) {
  struct Case {
    std::string replies;
    bool finished;
    GraphicsMethod method;
    std::string other;
  };
  const std::string ok = "\x1b_Gi=31;OK\x1b\\";
  const Case cases[] = {
      {ok + "\x1b[?62;22c", true, GraphicsMethod::kitty, ""},
      {ok + "\x1b[?62;4;22c", true, GraphicsMethod::kitty, ""},
      {"\x1b[?62;4;22c", true, GraphicsMethod::sixel, ""},
      {"\x1b[?4c", true, GraphicsMethod::braille, ""},  // 4 as the first number is the class
      {"\x1b[?64;1;2;6;9;15;22;44c", true, GraphicsMethod::braille, ""},
      {"\x1b[?1;2c", true, GraphicsMethod::braille, ""},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4c", true, GraphicsMethod::sixel, ""},
      {"\x1b_Gi=5;OK\x1b\\\x1b[?62c", true, GraphicsMethod::braille, ""},  // not our query
      // Kitty's OK after DA1 is too late; it is left to the key decoder.
      {"\x1b[?62c" + ok, true, GraphicsMethod::braille, ok},
      // Keys typed meanwhile are kept, before and after.
      {"a\x1b[A" + ok + "b\x1b[?62cc", true, GraphicsMethod::kitty, "a\x1b[Abc"},
      {"", false, GraphicsMethod::braille, ""},
      {ok + "\x1b[?62;", false, GraphicsMethod::kitty, "\x1b[?62;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.replies));
    const ProbeReplies r = read_probe_replies(c.replies);
    EXPECT_EQ(r.finished, c.finished);
    EXPECT_EQ(probed_method(r), c.method);
    EXPECT_EQ(r.other, c.other);
  }
  const ProbeReplies size = read_probe_replies("\x1b[6;17;9t\x1b[?62c");
  EXPECT_EQ(size.cell_height, 17);
  EXPECT_EQ(size.cell_width, 9);
  EXPECT_TRUE(size.finished);
  EXPECT_EQ(replied_cell_size(size, 25, 80), (CellSize{9, 17}));
  // Only the text area's size: divided by the cells; neither: unknown.
  const ProbeReplies area = read_probe_replies("\x1b[4;325;480t\x1b[?62;4c");
  EXPECT_EQ(area.area_height, 325);
  EXPECT_EQ(area.area_width, 480);
  EXPECT_EQ(probed_method(area), GraphicsMethod::sixel);
  EXPECT_EQ(replied_cell_size(area, 25, 80), (CellSize{6, 13}));
  EXPECT_FALSE(replied_cell_size(read_probe_replies("\x1b[?62c"), 25, 80).known());
}

TEST(TerminalProbe, RepliesLeftForTheKeyDecoderGiveNoKeys) {
  TerminalKeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b_Gi=31;OK\x1b\\\x1b[?62;4c\x1b[6;14;8tx", keys);
  decoder.flush(keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{char_key('x')});
  keys.clear();
  decoder.feed("\x1b_Gi=31;O", keys);  // split across reads
  EXPECT_TRUE(decoder.pending());
  decoder.feed("K\x1b\\y", keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{char_key('y')});
  keys.clear();
  decoder.feed("\x1b_", keys);  // Alt+_ is still Esc and "_" once no more comes
  decoder.flush(keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), (std::vector<Key>{key_esc, char_key('_')}));
}

// A terminal on the far side of a pty pair: once the probe has come, it answers `answer`
// (nothing when empty).
struct FakeTerminal {
  int master = -1, slave = -1;
  std::thread thread;

  FakeTerminal(std::string answer, std::string_view probe) {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    thread = std::thread([this, answer, want = std::string(probe)] {
      std::string got;
      while (got.size() < want.size()) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 2000) <= 0) return;
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      EXPECT_EQ(got, want);
      const ssize_t written = write(master, answer.data(), answer.size());
      EXPECT_EQ(written, static_cast<ssize_t>(answer.size()));
    });
  }
  ~FakeTerminal() {
    thread.join();
    close(slave);
    close(master);
  }
};

TEST(TerminalProbe, ProbeAsksTheTerminalAndWaitsOnlyAShortTime) {
  struct Case {
    std::string answer;
    GraphicsMethod method;
    bool finished;
  };
  const Case cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", GraphicsMethod::kitty, true},
      {"\x1b[?62;4;22c", GraphicsMethod::sixel, true},
      {"\x1b[?62;22c", GraphicsMethod::braille, true},
      {"", GraphicsMethod::braille, false},  // a terminal that answers nothing
      {"z\x1b[?1;2c", GraphicsMethod::braille, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answer));
    FakeTerminal terminal(c.answer, graphics_probe());
    const ProbeReplies r = ask_terminal(terminal.slave, terminal.slave, graphics_probe(),
                                        std::chrono::milliseconds(200));
    EXPECT_EQ(probed_method(r), c.method);
    EXPECT_EQ(r.finished, c.finished);
    EXPECT_EQ(r.other, c.answer[0] == 'z' ? "z" : "");
  }
}

}  // namespace
}  // namespace con
