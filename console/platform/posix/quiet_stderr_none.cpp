// The WebAssembly build: what a library prints goes to the page's console, which the user does
// not see, and its stderr cannot be swapped for a moment; nothing to drop, and no ALSA.
#include "console/platform/library_chatter.h"

namespace con {

QuietStderr::QuietStderr() { saved_ = -1; }  // none to go back to
QuietStderr::~QuietStderr() = default;
void silence_alsa() {}

}  // namespace con
