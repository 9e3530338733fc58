/*
 * Checks the conversion between bytes of code page 866, Unicode characters and UTF-8 in both
 * directions, together with the glyphs of the screen font. Text conversion and glyph lookup are
 * tested apart because they differ for the control codes. The UTF-8 tests feed the decoder broken
 * input and require it to carry on after each replacement character. All the tests are independent
 * of each other.
 */
#include "console/cp866.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/font_8x14.h"

namespace con {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Building from a count and a character keeps byte 0 as a string of length one; a C string would
// come out empty.
std::string byte_string(unsigned byte) { return std::string(1, static_cast<char>(byte)); }

TEST(Cp866, EveryByteRoundTrips) {
  std::string all;
  // The counter is wider than a byte, since an eight-bit one would wrap from 255 to 0 and the loop
  // would not end.
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(unicode_to_cp866(cp866_to_unicode(byte)), byte) << "byte " << b;
    all += byte_string(b);
  }
  // The whole range goes through as one string, so a zero byte in the text must not end it early.
  EXPECT_EQ(to_cp866(cp866_to_utf8(all)), all);
}

TEST(Cp866, KnownCharacters) {
  struct Case {
    const char* utf8;
    unsigned byte;
  };
  const Case cases[] = {
      {"A", 0x41}, {"А", 0x80}, {"а", 0xA0}, {"с", 0xE1},      {"─", 0xC4},
      {"┌", 0xDA}, {"█", 0xDB}, {"№", 0xFC}, {"Ё", 0xF0},      {"ё", 0xF1},
      {"ў", 0xF7}, {"°", 0xF8}, {"■", 0xFE}, {"\u00A0", 0xFF},
  };
  for (const auto& c : cases) {
    const std::string text = c.utf8;
    const std::string bytes = byte_string(c.byte);
    EXPECT_EQ(to_cp866(text), bytes) << text;
    EXPECT_EQ(cp866_to_utf8(bytes), text) << text;
  }
  // А-Я and а-п, then р-я, in alphabet order.
  for (unsigned b = 0x80; b < 0xB0; ++b) EXPECT_EQ(cp866_to_unicode(b), 0x0410 + (b - 0x80)) << b;
  // The small letters are split: п ends the first block at 0xAF, and р continues at 0xE0 with
  // U+0440.
  for (unsigned b = 0xE0; b < 0xF0; ++b) EXPECT_EQ(cp866_to_unicode(b), 0x0440 + (b - 0xE0)) << b;
  // Characters without a byte, including one from the replaced invalid UTF-8.
  EXPECT_EQ(to_cp866("€ 日\U0001F600 \xC3"), "? ?? ?");
  // The single-character call reports a missing byte as nullopt, while the string conversion above
  // puts a question mark in its place.
  EXPECT_EQ(unicode_to_cp866(U'€'), std::nullopt);
}

TEST(Cp866, GlyphsShowThePcSymbols) {
  struct Case {
    unsigned byte;
    char32_t glyph;
  };
  const Case cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0F, U'☼'},
                        {0x10, U'►'}, {0x14, U'¶'}, {0x1F, U'▼'}, {0x7F, U'⌂'},
                        {0x41, U'A'}, {0xC4, U'─'}, {0xFF, U' '}};
  for (const auto& c : cases) EXPECT_EQ(cp866_glyph(c.byte), c.glyph) << "byte " << c.byte;

  // As text the low bytes stay control codes; typed as symbols they give their bytes back.
  EXPECT_EQ(cp866_to_unicode(0x01), U'\x01');
  // Runs from 0x01 to 0x1F and then jumps to 0x7F. The printable bytes between are left out
  // because their glyph and their text are the same character, as with 0x41.
  for (unsigned b = 0x01; b <= 0x7F; b = b == 0x1F ? 0x7F : b + 1) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_NE(cp866_glyph(byte), cp866_to_unicode(byte)) << "byte " << b;
    EXPECT_EQ(unicode_to_cp866(cp866_glyph(byte)), byte) << "byte " << b;
  }
  EXPECT_EQ(to_cp866("☺♪⌂"), "\x01\x0D\x7F");
}

std::vector<char32_t> decode_all(std::string_view text) {
  std::vector<char32_t> out;
  // The decoder moves pos itself, so it must consume at least one byte even of invalid input, or
  // this loop would not end.
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_utf8(text, pos));
  return out;
}

TEST(Utf8, InvalidSequencesDecodeAsReplacement) {
  const char32_t r = kReplacement;
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> decoded;
  };
  // A valid beginning that is cut short counts as one error: E2 82 before x gives one replacement,
  // and x is then read normally. Bytes that cannot form a valid sequence count singly, so E0 80 AF
  // gives three. The literal "a\xFF" is kept apart from "b" because a hexadecimal escape would
  // take the b as another digit.
  const Case cases[] = {
      {"lone continuation", "\x80", {r}},
      {"invalid byte",
       "a\xFF"
       "b",
       {U'a', r, U'b'}},
      {"cut short at the end", "\xD0", {r}},
      {"cut short, next byte read again", "\xE2\x82x\xD0\x96", {r, U'x', U'Ж'}},
      {"overlong 2-byte", "\xC0\xAF", {r, r}},
      {"overlong 3-byte", "\xE0\x80\xAF", {r, r, r}},
      {"surrogate", "\xED\xA0\x80", {r, r, r}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {r, r, r, r}},
      {"valid 4-byte", "\xF0\x9F\x98\x80", {U'\U0001F600'}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_all(c.text), c.decoded) << c.what;
}

TEST(Utf8, EncodesEachLength) {
  struct Case {
    char32_t c;
    std::string utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'Ж', "\xD0\x96"},
      {U'─', "\xE2\x94\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const auto& c : cases) {
    // The x already in the string shows that encoding appends and does not overwrite.
    std::string out = "x";
    append_utf8(out, c.c);
    EXPECT_EQ(out, "x" + c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.c);
  }
}

TEST(Font8x14, GlyphsFitTheirBytes) {
  const auto rows_of = [](unsigned byte) {
    // A glyph is 14 bytes, one for each pixel row from the top.
    return std::vector<unsigned>(font_8x14[byte], font_8x14[byte] + 14);
  };
  const auto all_rows = [](unsigned bits) { return std::vector<unsigned>(14, bits); };
  for (unsigned blank : {0x00u, 0x20u, 0xFFu}) EXPECT_EQ(rows_of(blank), all_rows(0)) << blank;
  EXPECT_EQ(rows_of(0xDB), all_rows(0xFF));  // █
  EXPECT_EQ(rows_of(0xDD), all_rows(0xF0));  // ▌: the high bits are the left pixels
  EXPECT_EQ(rows_of(0xDE), all_rows(0x0F));  // ▐
  for (unsigned b = 0; b < 256; ++b) {
    // These three are the blanks checked above; every other byte must light at least one pixel.
    if (b == 0x00 || b == 0x20 || b == 0xFF) continue;
    const auto rows = rows_of(b);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](unsigned r) { return r != 0; }))
        << "byte " << b << " has an empty glyph";
  }
}

}  // namespace
}  // namespace con
