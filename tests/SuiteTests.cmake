# Run by ctest before the tests: one ctest test a GoogleTest suite of the program, so that
# the suites run side by side while the cases of a suite share one process (starting the
# windowing platform for every single case cost more than most cases do).
# In: OSTREL_TEST_EXE (the test program), OSTREL_TEST_PREFIX (its name).
if(NOT EXISTS "${OSTREL_TEST_EXE}")
  add_test("${OSTREL_TEST_PREFIX}/NOT_BUILT" "${OSTREL_TEST_EXE}")
  return()
endif()
execute_process(COMMAND "${OSTREL_TEST_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_QUIET)
if(NOT listed EQUAL 0)
  add_test("${OSTREL_TEST_PREFIX}/NOT_LISTED" "${OSTREL_TEST_EXE}" --gtest_list_tests)
  return()
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# Temporary folders in memory where the machine has it: the tests' databases commit often,
# and a disk's flushes would make the suite's pace the disk's.
set(environment "QT_QPA_PLATFORM=offscreen")
if(IS_DIRECTORY "/dev/shm")
  list(APPEND environment "TMPDIR=/dev/shm")
endif()
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${OSTREL_TEST_PREFIX}/${suite}" "${OSTREL_TEST_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${OSTREL_TEST_PREFIX}/${suite}" PROPERTIES
      ENVIRONMENT "${environment}" TIMEOUT 300)
  endif()
endforeach()
