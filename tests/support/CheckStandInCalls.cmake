# Run by ctest after every test: a stand-in called by a test program that had ended, or by
# a test without the fixture's check, is told here, naming the program and the test.
file(GLOB calls "${OSTREL_STANDIN_CALLS}/*")
if(NOT calls)
  return()
endif()
set(text "")
foreach(call IN LISTS calls)
  file(READ "${call}" line)
  string(STRIP "${line}" line)
  string(REPLACE "\t" " | " line "${line}")
  string(APPEND text "  ${line}\n")
endforeach()
message(FATAL_ERROR "Tests started programs of the machine (program | test | arguments):\n${text}")
