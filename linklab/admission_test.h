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

// The instructor name from the setting's UTF-8 value, as the name prompt gives it when typed.
struct InstructorName {
  std::optional<std::string> name;  // CP866; none: no instructor path
  std::string notice;               // for stderr at start (empty: nothing to say)
};

// The built-in default when the setting is absent; no instructor path when it is empty, or,
// with a notice, when no line typed at the name prompt can give it (not UTF-8, a character
// outside CP866 or a control character, more than 255 characters, a double quote where the
// prompt reads punctuation). A name that works only typed in double quotes has a notice too.
InstructorName instructor_name_setting(const char* utf8_value);

// Runs the admission test; the instructor name typed as the student's name skips it.
Admission admission_test(con::Console& console, const std::optional<std::string>& instructor_name);

}  // namespace linklab
