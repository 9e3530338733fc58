# The stand-in test for tests that are not built (cmake -DWHY=... -DNAME=... -P): fails in CI
# (CI=true), else is skipped and noted for the summary of `./lab test`.
if("$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "${WHY} (CI=true)")
endif()
if(DEFINED ENV{LAB_SKIP_LOG} AND NOT "$ENV{LAB_SKIP_LOG}" STREQUAL "")
  file(APPEND "$ENV{LAB_SKIP_LOG}" "${NAME}\t${WHY}\n")
endif()
message("skipped: ${WHY}")
