# Libraries for the WebAssembly build, built here with emscripten from Debian's own source
# packages: zlib and on it libxlsxwriter (both static), for the report key's workbook. `./lab`
# unpacks the sources (apt-get source) into LAB_DEBIAN_SOURCES; without them the pages save
# everything but the workbook.
include(ExternalProject)

set(LAB_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH
  "Folder holding Debian's zlib and libxlsxwriter source packages, unpacked")

file(GLOB lab_zlib_source LIST_DIRECTORIES true "${LAB_DEBIAN_SOURCES}/zlib-[0-9]*")
file(GLOB lab_xlsxwriter_source LIST_DIRECTORIES true "${LAB_DEBIAN_SOURCES}/libxlsxwriter-[0-9]*")
list(FILTER lab_zlib_source EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
list(FILTER lab_xlsxwriter_source EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
if(NOT lab_zlib_source OR NOT lab_xlsxwriter_source)
  message(STATUS "No zlib and libxlsxwriter sources in ${LAB_DEBIAN_SOURCES}: the pages write "
    "no workbook")
  return()
endif()
list(GET lab_zlib_source 0 lab_zlib_source)
list(GET lab_xlsxwriter_source 0 lab_xlsxwriter_source)

set(lab_web_deps "${CMAKE_BINARY_DIR}/deps")
file(MAKE_DIRECTORY "${lab_web_deps}/include")
set(lab_web_deps_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${lab_web_deps}
  -DCMAKE_PREFIX_PATH=${lab_web_deps}
  -DCMAKE_FIND_ROOT_PATH=${lab_web_deps})

# zlib's sources compiled as they stand (their CMake build wants Windows resources Debian's
# source leaves out), with its plain configuration header.
enable_language(C)
file(COPY_FILE ${lab_zlib_source}/zconf.h.in ${lab_web_deps}/include/zconf.h ONLY_IF_DIFFERENT)
file(COPY_FILE ${lab_zlib_source}/zlib.h ${lab_web_deps}/include/zlib.h ONLY_IF_DIFFERENT)
set(lab_zlib_files adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
  inflate inftrees trees uncompr zutil)
list(TRANSFORM lab_zlib_files PREPEND ${lab_zlib_source}/)
list(TRANSFORM lab_zlib_files APPEND .c)
add_library(lab_web_zlib STATIC ${lab_zlib_files})
target_include_directories(lab_web_zlib SYSTEM PUBLIC ${lab_web_deps}/include)
set_target_properties(lab_web_zlib PROPERTIES OUTPUT_NAME z
  ARCHIVE_OUTPUT_DIRECTORY ${lab_web_deps}/lib)
target_compile_options(lab_web_zlib PRIVATE -w)  # not our code: its warnings are not ours

# The locale-free number writer, as in the Windows build.
ExternalProject_Add(lab_web_libxlsxwriter
  SOURCE_DIR ${lab_xlsxwriter_source}
  BINARY_DIR ${CMAKE_BINARY_DIR}/deps-build/libxlsxwriter
  CMAKE_ARGS ${lab_web_deps_args} -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    -DUSE_DTOA_LIBRARY=ON -DZLIB_INCLUDE_DIR=${lab_web_deps}/include
    -DZLIB_LIBRARY=${lab_web_deps}/lib/libz.a
  DEPENDS lab_web_zlib
  BUILD_BYPRODUCTS ${lab_web_deps}/lib/libxlsxwriter.a
  INSTALL_COMMAND ${CMAKE_COMMAND} --build . --target install
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

add_library(LibXlsxWriter::LibXlsxWriter STATIC IMPORTED GLOBAL)
set_target_properties(LibXlsxWriter::LibXlsxWriter PROPERTIES
  IMPORTED_LOCATION ${lab_web_deps}/lib/libxlsxwriter.a
  INTERFACE_INCLUDE_DIRECTORIES ${lab_web_deps}/include
  INTERFACE_LINK_LIBRARIES lab_web_zlib)
add_dependencies(LibXlsxWriter::LibXlsxWriter lab_web_libxlsxwriter)
