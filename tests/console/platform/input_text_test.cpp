// The text of an input saved with a byte order mark or in UTF-16, as UTF-8, whatever pieces its
// bytes come in.
#include "console/platform/input_text.h"

#include <gtest/gtest.h>

namespace {

// The text of `bytes` fed in pieces of `piece` bytes.
std::string decoded(const std::string& bytes, std::size_t piece) {
  con::InputText text;
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    out += text.decode(bytes.substr(at, piece));
  return out + text.finish();
}

TEST(InputTextForms, EveryFormGivesItsUtf8TextInAnyPieces) {
  // "Яз😀\r\n" in each form; the face is a surrogate pair in UTF-16.
  const std::string utf8 = "\xD0\xAF\xD0\xB7\xF0\x9F\x98\x80\r\n";
  const struct {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"plain", utf8, utf8},
      {"utf-8 mark", "\xEF\xBB\xBF" + utf8, utf8},
      {"utf-16le", std::string("\xFF\xFE\x2F\x04\x37\x04\x3D\xD8\x00\xDE\r\0\n\0", 14), utf8},
      {"utf-16be", std::string("\xFE\xFF\x04\x2F\x04\x37\xD8\x3D\xDE\x00\0\r\0\n", 14), utf8},
      // Only a mark's start, and bytes that merely begin like one, stay as they are.
      {"mark's start", "\xEF\xBB", "\xEF\xBB"},
      {"like a mark",
       "\xEF"
       "1\n",
       "\xEF"
       "1\n"},
      {"empty", "", ""},
      // A lone surrogate and half a unit at the end are replacement characters.
      {"broken utf-16",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0"
                   "B",
                   7),
       "\xEF\xBF\xBD"
       "A"
       "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases)
    for (const std::size_t piece : {1, 2, 3, 4096}) {
      EXPECT_EQ(decoded(c.bytes, piece), c.text) << c.name << ", pieces of " << piece;
    }
}

}  // namespace
