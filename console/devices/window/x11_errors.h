#pragma once
// X errors that the window must survive.

namespace con {

// SDL wakes its own wait by sending an event to the window over a second connection to the X
// server. When the window is destroyed (the run ends) before the server has delivered that
// event, the server answers BadWindow on the second connection, and Xlib's default handler
// would end the program there with status 1, before its files are written. This installs a
// handler that lets that one error pass and hands every other to the handler before it. Called
// before SDL's video starts, so that SDL keeps it as the handler it restores when it stops.
void tolerate_late_wakeups();

}  // namespace con
