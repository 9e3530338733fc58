# Cross-building to WebAssembly with emscripten, found as `emcc` on the PATH (Debian's
# package or an emsdk). Used by the `web` preset.
find_program(LAB_EMCC emcc)
if(NOT LAB_EMCC)
  message(FATAL_ERROR "emcc not found: install emscripten (Debian: apt-get install emscripten)")
endif()
get_filename_component(lab_emcc_real "${LAB_EMCC}" REALPATH)
get_filename_component(EMSCRIPTEN_ROOT_PATH "${lab_emcc_real}" DIRECTORY)

# Build-time tools (the schematic picture generator) run under Node, with the real file system.
find_program(LAB_NODE NAMES node nodejs)
if(NOT LAB_NODE)
  message(FATAL_ERROR "node not found: the web build runs its tools under Node")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${LAB_NODE}" CACHE FILEPATH "Runs built tools under Node")

include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# emcc's JavaScript optimizer needs acorn, which Debian keeps in /usr/share/nodejs.
if(EXISTS /usr/share/nodejs/acorn)
  set(lab_node_path "/usr/share/nodejs")
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(lab_node_path "$ENV{NODE_PATH}:${lab_node_path}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${lab_node_path}"
      CACHE STRING "Links with acorn on Node's module path")
endif()
