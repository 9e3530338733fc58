#pragma once
// A shared library opened at run time by its file name, and the addresses of its functions.
#include <string>

namespace con {

// Opens the library `name` and keeps it loaded for the rest of the run; nullptr on failure,
// with the system's reason in `error`. On Windows only the program's own folder and the
// system folder are searched, so a DLL of that name in the current folder is never taken.
void* open_shared_library(const char* name, std::string& error);
// The address of `symbol` in an opened library, or nullptr.
void* shared_library_symbol(void* library, const char* symbol);

}  // namespace con
