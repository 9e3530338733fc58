#pragma once
// SDL2, loaded when the window or the speaker first needs it: the library and the many it
// depends on (X11, Wayland, audio servers) would otherwise be loaded at every start, costing
// start-up time and megabytes of memory in runs that never open a window or play a note.
#include <SDL.h>

#include <string>

namespace con {

// Each entry is F(name); the functions of the window and the speaker.
#define LAB_SDL_FUNCTIONS(F)       \
  F(SDL_SetHint);                  \
  F(SDL_InitSubSystem);            \
  F(SDL_QuitSubSystem);            \
  F(SDL_GetCurrentVideoDriver);    \
  F(SDL_GetError);                 \
  F(SDL_GetDisplayUsableBounds);   \
  F(SDL_CreateWindow);             \
  F(SDL_DestroyWindow);            \
  F(SDL_SetWindowMinimumSize);     \
  F(SDL_SetWindowTitle);           \
  F(SDL_GetWindowSize);            \
  F(SDL_SetWindowSize);            \
  F(SDL_GetWindowPosition);        \
  F(SDL_GetWindowBordersSize);     \
  F(SDL_SetWindowPosition);        \
  F(SDL_GetWindowDisplayIndex);    \
  F(SDL_GetDisplayBounds);         \
  F(SDL_SetWindowFullscreen);      \
  F(SDL_HideWindow);               \
  F(SDL_GetWindowSurface);         \
  F(SDL_UpdateWindowSurface);      \
  F(SDL_UpdateWindowSurfaceRects); \
  F(SDL_FillRect);                 \
  F(SDL_MapRGB);                   \
  F(SDL_ConvertPixels);            \
  F(SDL_LockSurface);              \
  F(SDL_UnlockSurface);            \
  F(SDL_StartTextInput);           \
  F(SDL_WaitEventTimeout);         \
  F(SDL_PollEvent);                \
  F(SDL_OpenAudioDevice);          \
  F(SDL_CloseAudioDevice);         \
  F(SDL_PauseAudioDevice);         \
  F(SDL_GetQueuedAudioSize);       \
  F(SDL_QueueAudio);

// The SDL functions the front ends call, by their SDL names.
struct SdlLibrary {
#define LAB_SDL_POINTER(name) decltype(&::name) name = nullptr
  LAB_SDL_FUNCTIONS(LAB_SDL_POINTER)
#undef LAB_SDL_POINTER
};

// The library, loaded on the first call; nullptr when it cannot be loaded (`why` says why).
const SdlLibrary* load_sdl(std::string* why = nullptr);

}  // namespace con
