#pragma once
// What a program takes from the system it starts on, alike on every system: its arguments and
// environment as UTF-8, standard streams that are open and pass bytes unchanged, whether a
// stream is an interactive terminal, and files opened by a path of any script.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace con {

// The command line as UTF-8, the program's name first (Windows hands main() the ANSI code
// page, so there it is read again from the wide command line).
std::vector<std::string> program_arguments(int argc, char** argv);
// An environment variable as UTF-8, or nothing when it is not set.
std::optional<std::string> environment_text(const char* name);
// Makes the standard streams safe to use: a closed one is opened on the null device, so no
// file of the program takes its place; on Windows they pass bytes without CR LF translation.
void prepare_standard_streams();
// The program's own name, without folder or extension ("linklab"; the window form linklabw.exe
// is linklab too).
std::string program_name();
// Whether the program is the window form of one (Windows' window subsystem, which the Start
// menu starts: no console at all): its front end is the window. Never on POSIX.
bool window_program();
// The window form works in the user's Documents folder, as the shell knows it (redirected, moved
// to OneDrive): rezalt1 and F12's files go there, whatever folder the Start menu started it in.
// Stays where it is when the shell names none or it cannot be entered.
void enter_documents_folder();
// Whether a window can be opened: a display (DISPLAY or WAYLAND_DISPLAY) on POSIX, always on
// Windows.
bool display_available();
// Whether the program's console was made for it alone (it was started from Explorer, a shortcut
// or the Start menu): no other process shares it, and it closes when the program ends. Never on
// POSIX.
bool console_is_own();
// A program that opens its window lets go of a console that was made for it alone (started from
// a shortcut), so no empty console window stands beside it.
void leave_own_console();
// Whether standard stream 0, 1 or 2 is an interactive terminal or console (a file, a pipe or
// the null device is not).
bool is_interactive(int stream);
// 0 when the file, or in the folder, may be written, else the errno value that says why not.
int write_access_error(const std::filesystem::path& path);
// std::fopen of a path that may hold any characters.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);
// The running executable's own path, links resolved; empty when the system does not say.
std::filesystem::path executable_path();

}  // namespace con
