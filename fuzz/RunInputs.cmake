# Runs a fuzz target once on every file in the given folders (missing folders
# are skipped) and fails when it fails on any of them.
#   cmake -DFUZZER=<target> "-DINPUTS=<folder>;<folder>..." -P RunInputs.cmake
set(inputs)
foreach(folder IN LISTS INPUTS)
  if(IS_DIRECTORY "${folder}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${folder}/*")
    list(APPEND inputs ${found})
  endif()
endforeach()
if(NOT inputs)
  message(FATAL_ERROR "No inputs in ${INPUTS}")
endif()
list(SORT inputs)
list(LENGTH inputs count)
message(STATUS "Running ${FUZZER} on ${count} inputs")
execute_process(COMMAND "${FUZZER}" ${inputs}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${output}\n${FUZZER} failed (${result})")
endif()
