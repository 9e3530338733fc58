# Run by CPack on the package's tree before it is packed: the programs lose the sections
# Debian's strip removes too (the compiler's .comment and .note), and with SOURCE_DATE_EPOCH
# set every file takes that time, so that two builds of one commit give the same package.
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
foreach(program ${programs})
  execute_process(
    COMMAND ${CPACK_LAB_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not clean ${program}")
  endif()
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the package's files could not take the time SOURCE_DATE_EPOCH")
  endif()
endif()
