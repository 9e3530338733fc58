# Libraries Debian has no Windows build of, built here with the cross compiler from Debian's own
# source packages: libpng (static, on the mingw zlib) and SDL2 (SDL2.dll). `./lab windows`
# unpacks the sources (apt-get source) into LAB_DEBIAN_SOURCES; the builds stay in the build
# folder, so they are made once.
include(${CMAKE_CURRENT_LIST_DIR}/debian-sources.cmake)

# The source folder of a Debian source package the Windows build cannot go without.
function(lab_debian_source package out)
  lab_find_debian_source(${package} dir)
  if(NOT dir)
    message(FATAL_ERROR "No ${package} source in ${LAB_DEBIAN_SOURCES}: run ./lab windows, or "
      "`apt-get source --only-source ${package}` in that folder")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

set(lab_deps_prefix "${CMAKE_BINARY_DIR}/deps")
file(MAKE_DIRECTORY "${lab_deps_prefix}/include")
set(lab_deps_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${lab_deps_prefix}
  -DCMAKE_PREFIX_PATH=${lab_deps_prefix})

# zlib from Debian's libz-mingw-w64-dev, linked into the programs.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

lab_debian_source(libpng1.6 lab_png_source)
lab_static_from_source(lab_libpng SOURCE ${lab_png_source} PREFIX ${lab_deps_prefix}
  LIBRARY libpng16.a IMPORTED PNG::PNG LINK ZLIB::ZLIB
  ARGS ${lab_deps_args} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
    -DZLIB_USE_STATIC_LIBS=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON)
# find_package(PNG) takes these and the target above.
set(PNG_LIBRARY ${lab_deps_prefix}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${lab_deps_prefix}/include CACHE PATH "" FORCE)

# SDL2.dll: the window and the sound load it at run time from beside the program, so the build
# needs its headers only; the DLL is copied next to the programs.
if(LAB_WINDOW)
  lab_debian_source(libsdl2 lab_sdl2_source)
  ExternalProject_Add(lab_sdl2
    SOURCE_DIR ${lab_sdl2_source}
    BINARY_DIR ${CMAKE_BINARY_DIR}/deps-build/sdl2
    CMAKE_ARGS ${lab_deps_args} -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
      -DSDL2_DISABLE_SDL2MAIN=ON
    BUILD_BYPRODUCTS ${lab_deps_prefix}/bin/SDL2.dll
    INSTALL_COMMAND ${CMAKE_COMMAND} --build . --target install
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  file(MAKE_DIRECTORY "${lab_deps_prefix}/include/SDL2")
  add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
  set_target_properties(SDL2::SDL2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${lab_deps_prefix}/include/SDL2)
  add_dependencies(SDL2::SDL2 lab_sdl2)
  # find_package(SDL2) finds this stand-in for the package file, which names the target above.
  file(WRITE ${lab_deps_prefix}/sdl2-package/SDL2Config.cmake
    "# SDL2 built from Debian's source package: the target SDL2::SDL2 is defined by the build.\n")
  set(SDL2_DIR ${lab_deps_prefix}/sdl2-package CACHE PATH "" FORCE)
  set(LAB_SDL2_DLL ${lab_deps_prefix}/bin/SDL2.dll)
endif()

# libxlsxwriter (static, on the mingw zlib) for the report key's workbook; its locale-free
# number writer, so that a cell's digits never depend on the C locale.
lab_debian_source(libxlsxwriter lab_xlsxwriter_source)
lab_static_from_source(lab_libxlsxwriter SOURCE ${lab_xlsxwriter_source}
  PREFIX ${lab_deps_prefix} LIBRARY libxlsxwriter.a IMPORTED LibXlsxWriter::LibXlsxWriter
  LINK ZLIB::ZLIB
  ARGS ${lab_deps_args} -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    -DUSE_DTOA_LIBRARY=ON -DZLIB_USE_STATIC_LIBS=ON)
