#pragma once
// Text at the Windows API's edge: the system speaks UTF-16, the program UTF-8.
#include <string>
#include <string_view>

namespace con {

std::wstring utf16_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::wstring_view utf16);
// The system's message for an error code from GetLastError, as UTF-8, without the line break.
std::string system_error_text(unsigned long code);

}  // namespace con
