#pragma once
// Single-precision arithmetic as the PC runtime does it: values carried in double inside a
// formula, rounded to float when stored, with the runtime's failures. `where` is the source line
// of the call (filled in as a default argument), the position a run-time error report shows.

namespace con {

// Rounds to single precision; a magnitude beyond the float range (or no value at all) is
// overflow, error 6.
float store_single(double value, int where = __builtin_LINE());
// a / b; b == 0 (0/0 included) is division by zero, error 11.
double checked_divide(double a, double b, int where = __builtin_LINE());
// The square root; a negative argument is an invalid operation, error 5.
double checked_sqrt(double x, int where = __builtin_LINE());
// Nearest whole number, a half to the even neighbour; outside -32768..32767 is error 6.
int to_whole(double value, int where = __builtin_LINE());
// Largest whole number not above the value; outside -32768..32767 is error 6.
int floor_whole(double value, int where = __builtin_LINE());

// Throws RuntimeError with the number, reported at the given place.
[[noreturn]] void raise_error(int number, int where = __builtin_LINE());

}  // namespace con
