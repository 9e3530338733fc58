#include "console/cp866.h"

#include <algorithm>
#include <array>
#include <utility>

namespace con {
namespace {

// Python's cp866 codec, byte by byte.
constexpr std::array<char32_t, 256> kUnicode = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20  !"#$%&'
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28 ()*+,-./
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30 01234567
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38 89:;<=>?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40 @ABCDEFG
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48 HIJKLMNO
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50 PQRSTUVW
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58 XYZ[\]^_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60 `abcdefg
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68 hijklmno
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70 pqrstuvw
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 78 xyz{|}~
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80 АБВГДЕЖЗ
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88 ИЙКЛМНОП
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90 РСТУФХЦЧ
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98 ШЩЪЫЬЭЮЯ
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0 абвгдежз
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8 ийклмноп
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪┘┌█▄▌▐▀
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0 рстуфхцч
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8 шщъыьэюя
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0 ЁёЄєЇїЎў
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8 °∙·√№¤■
};

// What the screen draws for 0x00-0x1F: a blank, then the PC symbols.
constexpr std::array<char32_t, 32> kControlGlyph = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00  ☺☻♥♦♣♠•
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08 ◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10 ►◄↕‼¶§▬↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18 ↑↓→←∟↔▲▼
};

constexpr char32_t kHouse = 0x2302;  // ⌂, the symbol of 0x7F
constexpr char32_t kReplacement = 0xFFFD;

struct ByteOf {
  char32_t c;
  std::uint8_t byte;
};
constexpr bool by_character(const ByteOf& a, const ByteOf& b) { return a.c < b.c; }
constexpr bool same_character(const ByteOf& a, const ByteOf& b) { return a.c == b.c; }

// Every character above ASCII that has a byte (0x80-0xFF as text, and the symbols of 0x01-0x1F
// and 0x7F), sorted by character for a binary search.
constexpr auto kByteOf = [] {
  std::array<ByteOf, 128 + 31 + 1> table{};
  std::size_t n = 0;
  for (int b = 0x80; b <= 0xFF; ++b) table[n++] = {kUnicode[b], static_cast<std::uint8_t>(b)};
  for (int b = 0x01; b < 0x20; ++b) table[n++] = {kControlGlyph[b], static_cast<std::uint8_t>(b)};
  table[n++] = {kHouse, 0x7F};
  // Insertion sort: constant evaluation of std::sort is not in every standard library yet.
  for (std::size_t i = 1; i < table.size(); ++i)
    for (std::size_t j = i; j > 0 && by_character(table[j], table[j - 1]); --j)
      std::swap(table[j], table[j - 1]);
  return table;
}();
static_assert(std::adjacent_find(kByteOf.begin(), kByteOf.end(), same_character) == kByteOf.end(),
              "each character has one byte");

}  // namespace

char32_t cp866_to_unicode(std::uint8_t byte) { return kUnicode[byte]; }

char32_t cp866_glyph(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyph[byte];
  if (byte == 0x7F) return kHouse;
  if (byte == 0xFF) return U' ';
  return kUnicode[byte];
}

std::optional<std::uint8_t> unicode_to_cp866(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  const auto* it = std::lower_bound(kByteOf.begin(), kByteOf.end(), ByteOf{c, 0}, by_character);
  if (it == kByteOf.end() || it->c != c) return std::nullopt;
  return it->byte;
}

std::string to_cp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    out.push_back(static_cast<char>(unicode_to_cp866(next_utf8(utf8, pos)).value_or('?')));
  }
  return out;
}

std::string cp866_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) append_utf8(out, cp866_to_unicode(static_cast<std::uint8_t>(byte)));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

// Rejects overlong forms, surrogates and code points past U+10FFFF. A bad sequence is replaced
// by one U+FFFD covering its longest valid start, so the byte that broke it is read again.
char32_t next_utf8(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return kReplacement;
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  unsigned char low = 0x80;  // the range the first continuation byte must fall in
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return kReplacement;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < low || byte > high) return kReplacement;
    c = (c << 6) | (byte & 0x3F);
    ++pos;
    low = 0x80;
    high = 0xBF;
  }
  return c;
}

}  // namespace con
