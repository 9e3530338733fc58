# Stages the files of the Windows download, then packs them as a zip and as an installer.
# cmake -DFILES= -DNAME= -DWORK= -DOUT= -DVERSION= -DSTRIP= -DMAKENSIS= -DNSIS_SCRIPT=
#   -DPUBLISHER= -DICON= -P this
set(stage ${WORK}/${NAME})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${OUT})

file(STRINGS ${FILES} entries)
set(uninstall_list "")
foreach(entry ${entries})
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
  set(name ${CMAKE_MATCH_1})
  set(source ${CMAKE_MATCH_2})
  if(name MATCHES "\\.txt$")
    # Texts with CR LF, as every Windows editor shows them.
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${stage}/${name} "${text}")
  else()
    file(COPY_FILE ${source} ${stage}/${name})
    if(name MATCHES "\\.(exe|dll)$" AND STRIP)
      execute_process(COMMAND ${STRIP} --strip-unneeded ${stage}/${name} COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
  string(APPEND uninstall_list "Delete \"$INSTDIR\\${name}\"\n")
endforeach()

set(zip ${OUT}/${NAME}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${NAME}
  WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "zip: ${zip}")

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found (Debian package nsis): no installer made")
endif()
file(WRITE ${WORK}/uninstall_files.nsh "${uninstall_list}")
set(installer ${OUT}/lab-suite-${VERSION}-setup.exe)
execute_process(COMMAND ${MAKENSIS} -V2 -DSTAGE=${stage} -DVERSION=${VERSION}
  -DPUBLISHER_NAME=${PUBLISHER} -DICON=${ICON}
  -DOUTFILE=${installer} -DFILE_LIST=${WORK}/uninstall_files.nsh ${NSIS_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "installer: ${installer}")
