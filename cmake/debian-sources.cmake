# Libraries Debian builds for no other target than its own, built here with the target's
# compiler (mingw-w64, emscripten) from Debian's own source packages, which `./lab` unpacks
# (apt-get source) into LAB_DEBIAN_SOURCES. The builds stay in the build folder, so they are
# made once.
include(ExternalProject)

set(LAB_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH
  "Folder holding Debian's source packages, unpacked")

# The unpacked source folder of a Debian source package (libpng1.6-1.6.39, say); empty when it is
# not there.
function(lab_find_debian_source package out)
  file(GLOB found LIST_DIRECTORIES true "${LAB_DEBIAN_SOURCES}/${package}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
  set(dir "")
  if(found)
    list(GET found 0 dir)
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# lab_static_from_source(NAME SOURCE dir PREFIX dir LIBRARY file IMPORTED target
#                        [ARGS cmake-args...] [LINK libraries...] [DEPENDS targets...])
# The static library LIBRARY built by the CMake build of SOURCE and installed into PREFIX, as
# the imported target IMPORTED: PREFIX/lib/LIBRARY with the headers of PREFIX/include, linking
# LINK.
function(lab_static_from_source name)
  cmake_parse_arguments(S "" "SOURCE;PREFIX;LIBRARY;IMPORTED" "ARGS;LINK;DEPENDS" ${ARGN})
  set(depends "")
  if(S_DEPENDS)
    set(depends DEPENDS ${S_DEPENDS})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${S_SOURCE}
    BINARY_DIR ${CMAKE_BINARY_DIR}/deps-build/${name}
    CMAKE_ARGS ${S_ARGS}
    ${depends}
    BUILD_BYPRODUCTS ${S_PREFIX}/lib/${S_LIBRARY}
    INSTALL_COMMAND ${CMAKE_COMMAND} --build . --target install
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  add_library(${S_IMPORTED} STATIC IMPORTED GLOBAL)
  set_target_properties(${S_IMPORTED} PROPERTIES
    IMPORTED_LOCATION ${S_PREFIX}/lib/${S_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${S_PREFIX}/include
    INTERFACE_LINK_LIBRARIES "${S_LINK}")
  add_dependencies(${S_IMPORTED} ${name})
endfunction()
