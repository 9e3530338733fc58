#pragma once
// The text of an input that may have been saved by any editor, as UTF-8: a UTF-8 byte order mark
// (Notepad's) is dropped, and UTF-16 with its byte order mark (PowerShell 5's `>`, "Unicode" in
// Notepad) is turned into UTF-8. Anything else passes unchanged. The bytes come a piece at a
// time, split anywhere.
#include <string>
#include <string_view>

namespace con {

class InputText {
 public:
  // The UTF-8 text of the next piece of bytes; a character split between pieces comes whole
  // with the later one.
  std::string decode(std::string_view bytes);
  // What is left at the end of the input: a byte order mark's start, or half a UTF-16 unit (a
  // replacement character).
  std::string finish();

 private:
  enum class Form { unknown, plain, utf16le, utf16be };
  std::string utf16_to_utf8();

  Form form_ = Form::unknown;
  std::string held_;   // bytes not yet decoded
  char16_t high_ = 0;  // a high surrogate waiting for its pair
};

}  // namespace con
