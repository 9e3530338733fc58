/*
 * Puts an error filter in front of Xlib's current handler, finding the setter by name at run time
 * instead of linking to it; built without the X headers, the call does nothing.
 */
#include "x11_errors.h"

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xproto.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <string>

#include "console/platform/shared_library.h"

namespace con {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previous_handler = nullptr;

int handle_error(Display* display, XErrorEvent* error) {
  // Both must match: BadWindow from any other request still goes on to the previous handler.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void tolerate_late_wakeups() {
  // Installing twice would make handle_error its own previous handler, recursing without end.
  static bool installed = false;
  if (installed || !std::getenv("DISPLAY")) return;
  // The X library SDL uses; loaded with SDL, or by SDL's X11 video anyway.
  std::string why;
  void* x11 = open_shared_library("libX11.so.6", why);
  // Failing here leaves `installed` false, so a later call tries again.
  if (!x11) return;
  const auto set_handler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(
      shared_library_symbol(x11, "XSetErrorHandler"));
  if (!set_handler) return;
  previous_handler = set_handler(handle_error);
  installed = true;
}

}  // namespace con

#else

namespace con {

void tolerate_late_wakeups() {}

}  // namespace con

#endif
