#pragma once
// The straightening dialogue: section after section, the elements and curves are typed in,
// every element is tested against the straightening rule, and the straightened length and
// gradients are shown and written to the results file.
#include "console/line_buffer.h"

namespace profile {

// The whole program, from the first clearing of the screen to the normal end.
void straighten_profile(con::LineBufferConsole& console);

}  // namespace profile
