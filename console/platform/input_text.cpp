/*
 * Converts input arriving in pieces to UTF-8, choosing the form from a leading byte order mark.
 * Bytes wait in held_ until the mark is decided; after that, plain input passes through unchanged
 * and UTF-16 is decoded unit by unit. finish must follow the last piece to release or replace what
 * still waits.
 */
#include "input_text.h"

#include <utility>

#include "console/cp866.h"

namespace con {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16leMark = "\xFF\xFE";
constexpr std::string_view kUtf16beMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string InputText::decode(std::string_view bytes) {
  if (form_ == Form::plain) return std::string(bytes);
  held_ += bytes;
  if (form_ == Form::unknown) {
    // A mark is known once its bytes are in, or once the start can no longer be one.
    auto starts = [&](std::string_view mark) {
      // Compares only as many bytes as both have, so a partial mark matches too.
      return held_.substr(0, mark.size()) == mark.substr(0, held_.size());
    };
    if (held_.size() < kUtf8Mark.size() && starts(kUtf8Mark)) return {};
    if (held_.size() < 2 && (starts(kUtf16leMark) || starts(kUtf16beMark))) return {};
    if (held_.starts_with(kUtf8Mark)) {
      form_ = Form::plain;
      held_.erase(0, kUtf8Mark.size());
    } else if (held_.starts_with(kUtf16leMark) || held_.starts_with(kUtf16beMark)) {
      form_ = held_[0] == '\xFF' ? Form::utf16le : Form::utf16be;
      held_.erase(0, 2);
    } else {
      form_ = Form::plain;
    }
    if (form_ == Form::plain) return std::exchange(held_, {});
  }
  return utf16_to_utf8();
}

std::string InputText::utf16_to_utf8() {
  std::string out;
  std::size_t pos = 0;
  for (; pos + 1 < held_.size(); pos += 2) {
    const auto a = static_cast<unsigned char>(held_[pos]),
               b = static_cast<unsigned char>(held_[pos + 1]);
    const auto unit = static_cast<char16_t>(form_ == Form::utf16le ? b << 8 | a : a << 8 | b);
    if (high_) {
      const char16_t high = std::exchange(high_, 0);
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      // The high half had no partner; the current unit is still handled below.
      append_utf8(out, kReplacement);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else
      append_utf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? kReplacement : unit);
  }
  // An odd last byte stays for the next piece.
  held_.erase(0, pos);
  return out;
}

// Undecided bytes come out as they are; a lone high half or odd byte becomes one replacement
// character.
std::string InputText::finish() {
  std::string out = form_ == Form::unknown ? std::exchange(held_, {}) : std::string();
  if (high_ || !held_.empty()) append_utf8(out, kReplacement);
  high_ = 0;
  held_.clear();
  return out;
}

}  // namespace con
