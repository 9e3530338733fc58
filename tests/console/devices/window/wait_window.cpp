// Waits until a top-level window of the given name is shown and prints its id. Waits on the X
// server's events (and on the process that should show the window, when its id is given), so
// it answers the moment the window is mapped.
// usage: wait_window NAME SECONDS [PID]
// Exit status: 0 shown, 1 not within the time, 2 usage or no display, 3 the process ended first.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // a window gone while we look at it

// The shown window named `name` among the children of `parent`, or 0; under a window manager
// the program's window is a child of its frame, one level further down (`depth`). Windows
// created meanwhile are asked for their property changes, so that a name set after the mapping
// is seen too.
Window shown_window(Display* display, Window parent, const std::string& name, int depth) {
  Window root_return, parent_return, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XSelectInput(
        display, children[i],
        PropertyChangeMask | StructureNotifyMask | (depth > 0 ? SubstructureNotifyMask : 0));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      if (name == title) found = children[i];
      XFree(title);
    }
    if (!found && depth > 0) found = shown_window(display, children[i], name, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

Window shown_window(Display* display, const std::string& name) {
  return shown_window(display, DefaultRootWindow(display), name, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: wait_window NAME SECONDS [PID]\n");
    return 2;
  }
  const std::string name = argv[1];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
  const int process =
      argc == 4 ? static_cast<int>(syscall(SYS_pidfd_open, std::atoi(argv[3]), 0)) : -1;
  if (argc == 4 && process < 0) return 3;  // gone already
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "wait_window: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  for (;;) {
    if (const Window w = shown_window(display, name)) {
      std::printf("0x%lx\n", w);
      return 0;
    }
    // Until an event comes that may have shown the window.
    while (!XPending(display)) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return 1;
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {process, POLLIN, 0}};
      if (poll(fds, process >= 0 ? 2 : 1, static_cast<int>(left.count())) > 0 && fds[1].revents)
        return 3;
    }
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
}
