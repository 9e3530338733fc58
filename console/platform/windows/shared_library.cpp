/*
 * Loads a library by its UTF-8 name and looks up its functions; the module handle travels between
 * the two calls as a plain pointer.
 */
#include "console/platform/shared_library.h"

#include <windows.h>

#include "text.h"

namespace con {

void* open_shared_library(const char* name, std::string& error) {
  HMODULE handle =
      LoadLibraryExW(utf16_from_utf8(name).c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Written only on failure: after a success `error` keeps its earlier text.
  if (!handle) error = std::string(name) + ": " + system_error_text(GetLastError());
  return reinterpret_cast<void*>(handle);
}

void* shared_library_symbol(void* library, const char* symbol) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

}  // namespace con
