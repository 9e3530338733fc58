# The Windows forms of each program, with their resources: the suite's icon (tools/icon), a
# manifest, and version information in Russian and English whose texts come from the program's
# desktop file.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} --codepage=65001")
set(LAB_PRODUCT_EN "Lab suite")
set(LAB_PRODUCT_RU "Лабораторные работы")

# A key of a desktop file ("Comment[ru]"), as it stands.
function(lab_desktop_value file key out)
  file(READ ${file} text)
  if(NOT text MATCHES "\n${key}=([^\n]*)")
    message(FATAL_ERROR "${file} has no ${key}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# lab_windows_resources(TARGET PROGRAM): the resources of PROGRAM (linklab, detector, profile)
# linked into TARGET.
function(lab_windows_resources target program)
  set(desktop ${PROJECT_SOURCE_DIR}/packaging/applications/${program}.desktop)
  set(LAB_RESOURCE_PROGRAM ${program})
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(LAB_RESOURCE_FILE ${output_name}.exe)
  lab_desktop_value(${desktop} "Comment" LAB_RESOURCE_DESCRIPTION_EN)
  lab_desktop_value(${desktop} "Comment\\[ru\\]" LAB_RESOURCE_DESCRIPTION_RU)
  set(LAB_RESOURCE_PRODUCT_EN ${LAB_PRODUCT_EN})
  set(LAB_RESOURCE_PRODUCT_RU ${LAB_PRODUCT_RU})
  set(LAB_RESOURCE_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  set(LAB_RESOURCE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources-${target})
  set(LAB_RESOURCE_MANIFEST ${dir}/program.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/lab-suite.manifest
    ${LAB_RESOURCE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${dir}/program.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/program.rc)
  set_source_files_properties(${dir}/program.rc PROPERTIES
    OBJECT_DEPENDS "${LAB_ICON_DIR}/lab-suite.ico;${LAB_RESOURCE_MANIFEST}")
  add_dependencies(${target} suite_icon_files)
endfunction()

# lab_windows_program(TARGET): the resources of the program TARGET, and its window form
# TARGETw.exe for the Start menu: the same program linked for the window subsystem, so that no
# console opens before its window (window_program() makes the window its front end).
function(lab_windows_program target)
  lab_windows_resources(${target} ${target})
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  get_target_property(options ${target} LINK_OPTIONS)
  list(FILTER sources EXCLUDE REGEX "\\.rc$")
  add_executable(${target}w WIN32 ${sources})
  target_link_libraries(${target}w PRIVATE ${libraries})
  # Definitions given after lab_program() too.
  target_compile_definitions(${target}w PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  if(options)
    target_link_options(${target}w PRIVATE ${options})
  endif()
  lab_windows_resources(${target}w ${target})
endfunction()
