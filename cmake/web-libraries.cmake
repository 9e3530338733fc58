# Libraries for the WebAssembly build, built here with emscripten from Debian's own source
# packages: zlib and on it libxlsxwriter (both static), for the report key's workbook. `./lab`
# unpacks the sources (apt-get source) into LAB_DEBIAN_SOURCES; without them the pages save
# everything but the workbook.
include(${CMAKE_CURRENT_LIST_DIR}/debian-sources.cmake)

lab_find_debian_source(zlib lab_zlib_source)
lab_find_debian_source(libxlsxwriter lab_xlsxwriter_source)
if(NOT lab_zlib_source OR NOT lab_xlsxwriter_source)
  message(STATUS "No zlib and libxlsxwriter sources in ${LAB_DEBIAN_SOURCES}: the pages write "
    "no workbook")
  return()
endif()

set(lab_web_deps "${CMAKE_BINARY_DIR}/deps")
file(MAKE_DIRECTORY "${lab_web_deps}/include")
set(lab_web_deps_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG"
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
lab_static_from_source(lab_web_libxlsxwriter SOURCE ${lab_xlsxwriter_source}
  PREFIX ${lab_web_deps} LIBRARY libxlsxwriter.a IMPORTED LibXlsxWriter::LibXlsxWriter
  LINK lab_web_zlib DEPENDS lab_web_zlib
  ARGS ${lab_web_deps_args} -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    -DUSE_DTOA_LIBRARY=ON -DZLIB_INCLUDE_DIR=${lab_web_deps}/include
    -DZLIB_LIBRARY=${lab_web_deps}/lib/libz.a)
