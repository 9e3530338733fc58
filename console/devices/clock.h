#pragma once
// The local time of day.
namespace con {

// Seconds since local midnight, with fractions.
double local_seconds_since_midnight();

}  // namespace con
