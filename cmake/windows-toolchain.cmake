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

# The C and C++ runtimes and winpthread inside each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Unicode versions of the Windows API by default; no min/max macros from windows.h.
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN")
