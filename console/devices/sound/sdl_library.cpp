#include "sdl_library.h"

#include "console/platform/shared_library.h"

namespace con {
namespace {

// The names the SDL2 shared library has on the systems we build for.
#ifdef _WIN32
constexpr const char* library_names[] = {"SDL2.dll"};
#else
constexpr const char* library_names[] = {"libSDL2-2.0.so.0", "libSDL2-2.0.0.dylib", "libSDL2.so"};
#endif

struct Loaded {
  SdlLibrary functions;
  std::string error;  // empty when every function was found
};

Loaded load() {
  Loaded l;
  void* handle = nullptr;
  std::string first_failure;
  for (const char* name : library_names) {
    std::string error;
    if ((handle = open_shared_library(name, error)) != nullptr) break;
    if (first_failure.empty()) first_failure = error;
  }
  if (!handle) {
    l.error = "cannot load SDL2: " + first_failure;
#ifndef _WIN32
    // The name of the library's package where most installations come from.
    l.error += " (install it: apt install libsdl2-2.0-0)";
#endif
    return l;
  }
  // The library stays loaded for the rest of the run.
#define LAB_SDL_RESOLVE(name)                                                                   \
  l.functions.name = reinterpret_cast<decltype(&::name)>(shared_library_symbol(handle, #name)); \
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
