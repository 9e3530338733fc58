# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (GCC, posix thread model). The
# programs are linked statically, so an .exe needs no DLL of the compiler beside it; the build-time
# tools run under wine (CMAKE_CROSSCOMPILING_EMULATOR, set by the `windows` preset).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(lab_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${lab_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${lab_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${lab_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${lab_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread inside each program. No time stamp in the PE headers of
# the programs and of SDL2.dll: two builds of one commit give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
# Unicode versions of the Windows API by default; no min/max macros from windows.h. Paths under
# the clone (file names in assertions, the sources of SDL2 and libpng) are written relative to
# it, wherever it is.
get_filename_component(lab_clone "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(lab_windows_flags
  "-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -ffile-prefix-map=${lab_clone}/=")
set(CMAKE_C_FLAGS_INIT "${lab_windows_flags}")
set(CMAKE_CXX_FLAGS_INIT "${lab_windows_flags}")
