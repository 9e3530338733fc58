#pragma once
// The rules that turn a typed line into the result of `input_text` and `input_number`.
#include <string>
#include <string_view>

namespace con {

// Leading blanks and tabs dropped; the text up to the first comma, or, for a line starting with
// a double quote, up to the closing quote. Bytes are CP866.
std::string parse_input_text(std::string_view line);
// Leading blanks dropped; the number at the start of the line (sign, digits, point, fraction,
// exponent), 0 when the line does not start with one.
double parse_input_number(std::string_view line);

}  // namespace con
