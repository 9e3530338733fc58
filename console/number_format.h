#pragma once
// The two numeric print formats: seven significant digits and sixteen significant digits, each
// with its sign position and the blank behind the number. Results are ASCII.
#include <string>

namespace con {

enum class NumberFormat { seven_digits, sixteen_digits };

std::string format_seven_digits(float value);
std::string format_sixteen_digits(double value);
std::string format_number(double value, NumberFormat format);

}  // namespace con
