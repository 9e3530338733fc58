#pragma once
// Single-precision arithmetic as the PC runtime does it: values carried in double inside a
// formula, rounded to float when stored, with the runtime's failures.
#include <source_location>

namespace con {

// Rounds to single precision; a magnitude beyond the float range (or no value at all) is
// overflow, error 6.
float store_single(double value, std::source_location where = std::source_location::current());
// a / b; b == 0 (0/0 included) is division by zero, error 11.
double checked_divide(double a, double b,
                      std::source_location where = std::source_location::current());
// The square root; a negative argument is an invalid operation, error 5.
double checked_sqrt(double x, std::source_location where = std::source_location::current());
// Nearest whole number, a half to the even neighbour; outside -32768..32767 is error 6.
int to_whole(double value, std::source_location where = std::source_location::current());
// Largest whole number not above the value; outside -32768..32767 is error 6.
int floor_whole(double value, std::source_location where = std::source_location::current());

// Throws RuntimeError with the number, reported at the given place.
[[noreturn]] void raise_error(int number,
                              std::source_location where = std::source_location::current());

}  // namespace con
