#pragma once
// The parts of a line that explains an error to the student: Russian, then English.
#include <string>
#include <string_view>

namespace con {

// "russian / english", the form of every explaining line.
std::string bilingual(std::string_view russian, std::string_view english);

// The system's reason for a failed file operation (an errno value), in both languages: for the
// line that names the file.
struct SystemReason {
  std::string russian, english;
};
SystemReason system_reason(int error);

}  // namespace con
