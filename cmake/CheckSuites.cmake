# cmake -DPROGRAM=<test program> -DSUITES=<registered suites, comma-separated> -P CheckSuites.cmake
# Fails when the program defines a suite that ctest does not run (a test macro the configure step did not read).
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status})")
endif()
string(REPLACE "," ";" SUITES "${SUITES}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite.", "Prefix/Suite.", "Suite/0.  # TypeParam = ...".
  if(line MATCHES "^([^ ][^ ]*)\\.")
    string(REGEX REPLACE "/[0-9]+$" "" suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" suite "${suite}")
    if(NOT suite IN_LIST SUITES)
      message(FATAL_ERROR "${PROGRAM}: suite ${suite} is built but not registered in ctest")
    endif()
  endif()
endforeach()
