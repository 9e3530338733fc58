#include "sdl_library.h"

#include <dlfcn.h>

namespace con {
namespace {

// The names the SDL2 shared library has on the systems we build for.
constexpr const char* library_names[] = {"libSDL2-2.0.so.0", "libSDL2-2.0.0.dylib", "libSDL2.so"};

struct Loaded {
  SdlLibrary functions;
  std::string error;  // empty when every function was found
};

Loaded load() {
  Loaded l;
  void* handle = nullptr;
  std::string first_failure;
  for (const char* name : library_names) {
    if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    const char* e = dlerror();
    if (first_failure.empty()) first_failure = e ? e : name;
  }
  if (!handle) {
    l.error = "cannot load SDL2: " + first_failure;
    return l;
  }
  // The library stays loaded for the rest of the run.
#define LAB_SDL_RESOLVE(name)                                                   \
  l.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!l.functions.name && l.error.empty()) l.error = "SDL2 has no " #name " (too old?)"
  LAB_SDL_FUNCTIONS(LAB_SDL_RESOLVE)
#undef LAB_SDL_RESOLVE
  return l;
}

}  // namespace

const SdlLibrary* load_sdl(std::string* why) {
  static const Loaded loaded = load();
  if (!loaded.error.empty()) {
    if (why) *why = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace con
