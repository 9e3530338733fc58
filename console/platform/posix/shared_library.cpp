/*
 * Loads libraries at run time and looks up their symbols through dlopen and dlsym.
 */
#include "console/platform/shared_library.h"

#include <dlfcn.h>

namespace con {

void* open_shared_library(const char* name, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, not at first call.
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    error = e ? e : name;
  }
  return handle;
}

void* shared_library_symbol(void* library, const char* symbol) { return dlsym(library, symbol); }

}  // namespace con
