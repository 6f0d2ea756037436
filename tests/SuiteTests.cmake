# Run by ctest before the tests: one ctest test a few GoogleTest suites of the program, so that
# the suites run side by side while the cases of a suite share one process (starting the
# windowing platform for every single case cost more than most cases do).
# In: OSTREL_TEST_EXE (the test program), OSTREL_TEST_PREFIX (its name), OSTREL_SUITES_A_TEST,
# OSTREL_STANDINS (the stand-ins' folder, first on the tests' PATH).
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
set(environment "QT_QPA_PLATFORM=offscreen" "PATH=${OSTREL_STANDINS}:$ENV{PATH}")
if(IS_DIRECTORY "/dev/shm")
  list(APPEND environment "TMPDIR=/dev/shm")
endif()
# One ctest test: `filter` in a process of its own, under `name`.
function(ostrel_suite_test name filter)
  add_test("${OSTREL_TEST_PREFIX}/${name}" "${OSTREL_TEST_EXE}" "--gtest_filter=${filter}")
  set_tests_properties("${OSTREL_TEST_PREFIX}/${name}" PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300
    FIXTURES_REQUIRED machine_standins)
  # The one suite on the real clock: labelled, so a quick loaded run can leave it out
  # (ctest -LE realclock); its limit guards a hang. Started first: it is the longest, and
  # mostly waits for the simulated instrument.
  if(name MATCHES "RealClock")
    set_tests_properties("${OSTREL_TEST_PREFIX}/${name}" PROPERTIES LABELS realclock TIMEOUT 1200 COST 10000)
  endif()
endfunction()

# A few suites take seconds each, and so do the cases of a suite run one to a process whose
# cases take a value each: they run in processes of their own, so that the slowest of a
# group does not set the pace of the whole.
set(alone DataViewLongNoteTest FrmzpRunTest)
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(FIND alone "${suite}" at)
    if(at EQUAL -1)
      list(APPEND suites "${suite}")
    else()
      ostrel_suite_test("${suite}" "${suite}.*")
    endif()
  elseif(OSTREL_SUITES_A_TEST EQUAL 1 AND line MATCHES "^  [^ /]+/([^ ]+)  # GetParam\\(\\)")
    list(REMOVE_ITEM suites "${suite}")
    ostrel_suite_test("${suite}/${CMAKE_MATCH_1}" "${suite}.*/${CMAKE_MATCH_1}")
  endif()
endforeach()
# OSTREL_SUITES_A_TEST suites to a process: a process's first case pays for starting the
# windowing platform, the fonts and the database driver, which hundreds of one-suite
# processes paid over and over (half the suite's time).
list(LENGTH suites count)
set(next 0)
while(next LESS count)
  math(EXPR end "${next} + ${OSTREL_SUITES_A_TEST}")
  set(names)
  set(filters)
  while(next LESS count AND next LESS end)
    list(GET suites ${next} suite)
    list(APPEND names "${suite}")
    list(APPEND filters "${suite}.*")
    math(EXPR next "${next} + 1")
  endwhile()
  list(JOIN names "+" name)
  list(JOIN filters ":" filter)
  ostrel_suite_test("${name}" "${filter}")
endwhile()
