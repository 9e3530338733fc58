#pragma once
// From the start of the program to the menu: identification, the five questions, the verdict
// and the credits.
#include <optional>
#include <string>

namespace con {
class Console;
}

namespace linklab {

enum class Admission { refused, admitted, instructor };

// The instructor name in CP866 from the setting's UTF-8 value: the built-in default when the
// setting is absent, no instructor path when it is empty or has a character outside CP866.
std::optional<std::string> instructor_name_setting(const char* utf8_value);

// Runs the admission test; the instructor name typed as the student's name skips it.
Admission admission_test(con::Console& console, const std::optional<std::string>& instructor_name);

}  // namespace linklab
