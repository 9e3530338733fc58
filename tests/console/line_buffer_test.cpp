/*
 * Checks how typed answers become numbers, first on single tokens and then through a whole
 * console. In the console tests a key script feeds the fake device, the console echoes and edits
 * the line, and the reads take tokens from the buffer that line leaves behind. What one read
 * leaves serves the next, so the order of calls in a test matters. Results are seen as returned
 * values, screen rows, the count of waits and the status of ProgramExit.
 */
#include "console/line_buffer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/real48.h"
#include "fake_device.h"
#include "support/extended_values.h"

namespace {

const con::ConsoleStyle line_buffer_style{
    .scroll_bottom = 25, .item_layout = false, .echo_break = true};

TEST(IntegerToken, SignedDecimalOrHexadecimalSixteenBitWholeNumbers) {
  // Hexadecimal tokens cover all sixteen bits and wrap to negative: $8000 gives -32768 and $FFFF
  // gives -1. Decimal 32768 has no such reading and is refused below.
  const std::pair<const char*, int> valid[] = {
      {"3", 3},          {"+3", 3},        {"03", 3},          {"-5", -5},
      {"0", 0},          {"32767", 32767}, {"-32768", -32768}, {"$1F", 31},
      {"$1f", 31},       {"+$1F", 31},     {"-$1F", -31},      {"$7FFF", 32767},
      {"$8000", -32768}, {"$FFFF", -1},    {"$0", 0},          {"0000000003", 3},
  };
  for (const auto& [token, value] : valid) {
    const auto parsed = con::parse_integer_token(token);
    ASSERT_TRUE(parsed) << token;
    EXPECT_EQ(*parsed, value) << token;
  }
  for (const char* token : {"2.5", "1e3", "32768", "-32769", "99999999999", "$10000", "abc", "",
                            "+", "-", "$", "$G", "1,5", "3a", "+-3", "--3", "3-", "0x1F", "١"})
    EXPECT_FALSE(con::parse_integer_token(token)) << token;
}

TEST(RealToken, SignDigitsFractionAndExponent) {
  // The nearest extended reals of 0.01, 0.1 and 987.654, as the x87 reads them.
  const con::Extended hundredth = con::Extended::from_bits(0x3ff8, 0xa3d70a3d70a3d70a);
  const con::Extended tenth = con::Extended::from_bits(0x3ffb, 0xcccccccccccccccd);
  const con::Extended six_five_four = con::Extended::from_bits(0x4008, 0xf6e9db22d0e56042);
  using X = con::Extended;
  // Too small an exponent gives zero, not a refusal. The long 0.01 text differs from 0.01 far
  // below the last of 64 significant bits, so both round to the same value.
  const std::pair<const char*, X> valid[] = {
      {"2.5", X(2.5)},
      {"1e3", 1000},
      {"+3", 3},
      {"-1.5", X(-1.5)},
      {"1E-2", hundredth},
      {"1e+5", 100000},
      {"00001", 1},
      {"0.1", tenth},
      {"987.654", six_five_four},
      {"-0", 0},
      {"1e-5000", 0},
      {"3.5E0", X(3.5)},
      {"0.0100000000000000000000000000000000000001", hundredth},
      {"1e-99999999999999999999", 0},
  };
  for (const auto& [token, value] : valid) {
    const auto parsed = con::parse_real_token(token);
    ASSERT_TRUE(parsed) << token;
    EXPECT_EQ(*parsed, value) << token;
  }
  EXPECT_EQ(*con::parse_real_token("1e5000"), con::Extended::infinity());
  EXPECT_EQ(*con::parse_real_token("-1e5000"), -con::Extended::infinity());
  // The fraction counts along with the exponent: this is 1E+4995, still beyond the format's
  // largest value, near 1.19E+4932.
  EXPECT_EQ(*con::parse_real_token("0.00001e5000"), con::Extended::infinity());
  EXPECT_EQ(*con::parse_real_token("1e99999999999999999999"), con::Extended::infinity());
  for (const char* token : {"2.", ".5", "1e", "1e+", "1,5", "$1F", "e5", "", "-", "1.5.2", "1e2.5",
                            "inf", "nan", "0x10", "12a", "--1"})
    EXPECT_FALSE(con::parse_real_token(token)) << token;
}

// Members are built in the order declared: the console needs the device and lb needs the console,
// so they must not be reordered. If the script runs out during a wait without a timeout, the
// device throws ProgramExit with status 124, so a test cannot hang.
struct Fixture {
  explicit Fixture(std::string_view keys) : device(keys), console(device, line_buffer_style) {}
  test::FakeDevice device;
  con::Console console;
  con::LineBufferConsole lb{console};
};

TEST(LineBuffer, SeveralAnswersOnOneLineAreReadWithoutWaiting) {
  // Enter moves the cursor to row 2 before the first read returns. The later prompts therefore
  // print there side by side, while their answers come from the buffer, and just one wait is
  // counted.
  Fixture f("3  1000 -2.5{Enter}");
  f.lb.print_text("a=");
  EXPECT_EQ(f.lb.read_integer(), 3);
  f.lb.print_text("S=");
  EXPECT_EQ(f.lb.read_real(), 1000);
  f.lb.print_text("i=");
  EXPECT_EQ(f.lb.read_real(), con::Extended(-2.5));
  EXPECT_EQ(f.device.waits, 1);
  EXPECT_EQ(test::row_text(f.console.screen(), 1), "a=3  1000 -2.5");
  EXPECT_EQ(test::row_text(f.console.screen(), 2), "S=i=");
}

TEST(LineBuffer, EmptyAndBlankLinesDoNotEndTheWait) {
  Fixture f("{Enter}   {Enter}7{Enter}");
  EXPECT_EQ(f.lb.read_integer(), 7);
  // Three Enters move the cursor from row 1 to row 4.
  EXPECT_EQ(f.console.screen().cursor_row, 4);
}

TEST(LineBuffer, EditingKeysAndTheLengthLimit) {
  // Backspace and Ctrl+S delete one character, Esc and Ctrl+A the whole line, Left is ignored:
  // the first line is "81". Ctrl+D brings back one character of the line before, Ctrl+F the
  // rest of it from the place reached.
  Fixture f(
      "12{Backspace}3{Ctrl+S}45 9{Esc}67{Ctrl+A}8{Left}1{Enter}"
      "{Ctrl+D}{Ctrl+D}{Enter}"
      "5{Ctrl+F}{Enter}");
  EXPECT_EQ(f.lb.read_integer(), 81);
  EXPECT_EQ(f.lb.read_integer(), 81);
  // The typed 5 takes the first place, so Ctrl+F copies the line before, 81, from its second
  // character: 5 and 1.
  EXPECT_EQ(f.lb.read_integer(), 51);

  // At most 126 characters are taken: "$" and 125 digits, too large a number.
  Fixture g("$" + std::string(130, '1') + "{Enter}");
  try {
    g.lb.read_integer();
    FAIL();
  } catch (const con::ProgramExit& e) {
    EXPECT_EQ(e.status, 106);
  }
  // The echo shows the limit: 80 characters fill the first row and 46 wrap to the second, 126 in
  // all.
  EXPECT_EQ(test::row_text(g.console.screen(), 1).size(), 80u);
  EXPECT_EQ(test::row_text(g.console.screen(), 2).size(), 46u);
}

TEST(LineBuffer, SkipInputLineReturnsAtOnceWhileTheLineEndIsInTheBuffer) {
  Fixture f("1 2 3{Enter}4{Enter}");
  EXPECT_EQ(f.lb.read_integer(), 1);
  f.lb.skip_input_line();  // drops "2 3" and the line end, without waiting
  EXPECT_EQ(f.device.waits, 1);
  EXPECT_EQ(f.lb.read_integer(), 4);
  // Reading 4 left its line end in the buffer, so this skip uses that up and the count stays at 2.
  f.lb.skip_input_line();
  EXPECT_EQ(f.device.waits, 2);
  // With the buffer empty it waits for a line.
  Fixture g("x y{Enter}5{Enter}");
  g.lb.skip_input_line();
  EXPECT_EQ(g.lb.read_integer(), 5);
}

TEST(LineBuffer, ABadTokenEndsTheRunWithTheReport) {
  for (const char* typed : {"2.5", "abc", "1,", "32768", "+"}) {
    Fixture f(std::string(typed) + "{Enter}");
    f.lb.print_text("a=");
    int line = 0;
    try {
      // The report gives the line of the calling statement in hexadecimal as its address. The
      // assignment and the call must stay on one source line, and the comma makes sure line is set
      // before the call throws.
      line = __LINE__, f.lb.read_integer();
      ADD_FAILURE() << typed;
    } catch (const con::ProgramExit& e) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "Runtime error 106 at 0000:%04X.", line);
      EXPECT_EQ(e.status, 106);
      EXPECT_EQ(e.message, expected);
      EXPECT_EQ(test::row_text(f.console.screen(), 2), expected);
      EXPECT_EQ(f.console.screen().cursor_row, 3);
      EXPECT_EQ(f.device.written, std::string("a=") + typed + "\n" + expected + "\n");
    }
  }
}

TEST(LineBuffer, AResultBeyondTheRangeEndsTheRunWithError205) {
  Fixture f("1e39{Enter}");
  try {
    // 1e39 fits an extended real but exceeds the 48-bit limit near 1.7E+38, so the failure comes
    // with the store into x, inside run, and not as a bad token with status 106.
    f.lb.run([](con::LineBufferConsole& lb) {
      con::Real48 x = lb.read_real();
      (void)x;
    });
    FAIL();
  } catch (const con::ProgramExit& e) {
    EXPECT_EQ(e.status, 205);
    // Just the beginning is compared, which leaves the address free.
    EXPECT_EQ(e.message.rfind("Runtime error 205 at 0000:", 0), 0u) << e.message;
  }
}

TEST(LineBuffer, CtrlBreakEchoesAndEndsWith255) {
  Fixture f("12{Ctrl+Break}");
  f.lb.print_text("a=");
  try {
    f.lb.read_integer();
    FAIL();
  } catch (const con::ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
    EXPECT_EQ(e.message, "");
  }
  EXPECT_EQ(test::row_text(f.console.screen(), 1), "a=12^C");
  EXPECT_EQ(f.console.screen().cursor_row, 2);
}

TEST(LineBuffer, PrintsWholeAndFixedNumbersWithoutBlanks) {
  // The width only pads: 3.500 and 1000.00 are longer than their fields and stay whole, while 5.0
  // gets three blanks to fill six places.
  Fixture f("");
  f.lb.print_integer(-3);
  f.lb.print_fixed(con::Extended(3.5), 2, 3);
  f.lb.print_fixed(1000, 4, 2);
  f.lb.print_fixed(5, 6, 1);
  EXPECT_EQ(test::row_text(f.console.screen(), 1), "-33.5001000.00   5.0");
}

}  // namespace
