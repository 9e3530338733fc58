# The web build beside the native one, for the tests labelled `web`: the build-web tree of the
# `web` preset, made by an external project in <build>/web-build. Needs emscripten, Node and
# Chromium (and tests/web/node_modules from `npm ci`); without them there are no web tests,
# except in CI (CI=true), where that is an error.
option(LAB_WEB_TESTS "Build the WebAssembly programs and pages and run the web tests" ON)
set(LAB_WEB_PROGRAMS "")
if(LAB_WEB_TESTS)
  find_program(LAB_EMCC emcc)
  find_program(LAB_NODE NAMES node nodejs)
  find_program(LAB_CHROMIUM NAMES chromium chromium-browser google-chrome)
  set(lab_web_missing "")
  foreach(tool LAB_EMCC LAB_NODE LAB_CHROMIUM)
    if(NOT ${tool})
      list(APPEND lab_web_missing ${tool})
    endif()
  endforeach()
  if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/node_modules/puppeteer-core)
    list(APPEND lab_web_missing "tests/web/node_modules (npm ci in tests/web)")
  endif()
  if(lab_web_missing AND "$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "The web tests need: ${lab_web_missing}")
  elseif(lab_web_missing)
    message(STATUS "No web tests; missing: ${lab_web_missing}")
  else()
    include(ExternalProject)
    set(LAB_WEB_BUILD ${CMAKE_BINARY_DIR}/web-build)
    ExternalProject_Add(lab_web_build
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${LAB_WEB_BUILD}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/web-toolchain.cmake
                 -DCMAKE_BUILD_TYPE=Release -DLAB_WERROR=${LAB_WERROR}
      BUILD_ALWAYS ON
      INSTALL_COMMAND "")
    set(LAB_WEB_PROGRAMS ${LAB_WEB_BUILD}/node)
    message(STATUS "Web tests: the WebAssembly build in ${LAB_WEB_BUILD}")
  endif()
endif()
