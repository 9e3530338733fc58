/*
 * Checks arithmetic results and turns failures into RuntimeError through raise_error, which does
 * not return.
 */
#include "single.h"

#include <cfloat>
#include <cmath>

#include "errors.h"

namespace con {

void raise_error(int number, int where) { throw RuntimeError(number, where); }

float store_single(double value, int where) {
  if (!std::isfinite(value)) raise_error(6, where);
  const float stored = static_cast<float>(value);
  // A finite double can still exceed the float range: 1e39 becomes infinity here.
  if (!std::isfinite(stored)) raise_error(6, where);
  return stored;
}

double checked_divide(double a, double b, int where) {
  if (b == 0) raise_error(11, where);
  return a / b;
}

double checked_sqrt(double x, int where) {
  if (x < 0 || std::isnan(x)) raise_error(5, where);
  return std::sqrt(x);
}

int to_whole(double value, int where) {
  const double r = std::nearbyint(value);  // the default rounding: a half to the even neighbour
  // Written as a negated range test so that NaN fails too. 2.5 rounds to 2, while 32767.5 rounds
  // to 32768 and is an error.
  if (!(r >= -32768 && r <= 32767)) raise_error(6, where);
  return static_cast<int>(r);
}

int floor_whole(double value, int where) {
  const double r = std::floor(value);
  if (!(r >= -32768 && r <= 32767)) raise_error(6, where);
  return static_cast<int>(r);
}

}  // namespace con
