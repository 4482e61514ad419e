# cmake [-DEMULATOR=PROGRAM|ARGUMENT...] -P check_test_names.cmake BINARY...:
# the test catalogue's own test; a cross build's binaries run through the
# emulator (its words joined by |).
# Lists each binary's tests twice, in two processes, as ctest's discovery
# does, and fails when
#  - the two lists differ: a name or a parameter printed from an address,
#    which moves from run to run, so that a test's name changes with every
#    discovery (give the parameter's type a PrintTo);
#  - the cases of a parameterised test are named by their index alone
#    (".../0", ".../1" ...): it needs a name generator, so that a case's
#    name says which case it is.
cmake_minimum_required(VERSION 3.25)
set(failures)
string(REPLACE "|" ";" emulator "${EMULATOR}")
# The binaries follow -P and this script's name.
set(first_binary 1)
while(NOT CMAKE_ARGV${first_binary} STREQUAL "-P")
  math(EXPR first_binary "${first_binary} + 1")
endwhile()
math(EXPR first_binary "${first_binary} + 2")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(argument RANGE ${first_binary} ${last})
  set(binary "${CMAKE_ARGV${argument}}")
  get_filename_component(name "${binary}" NAME)
  foreach(run first second)
    execute_process(COMMAND ${emulator} "${binary}" --gtest_list_tests
                    OUTPUT_VARIABLE ${run} ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      list(APPEND failures "${name} --gtest_list_tests: status ${status}: ${errors}")
    endif()
  endforeach()
  # One line a list item: brackets and semicolons would join items.
  foreach(run first second)
    string(REGEX REPLACE "[][;]" "_" ${run}_lines "${${run}}")
    string(REPLACE "\n" ";" ${run}_lines "${${run}_lines}")
  endforeach()
  if(NOT first STREQUAL second)
    foreach(line IN LISTS first_lines)
      list(FIND second_lines "${line}" found)
      if(found EQUAL -1)
        list(APPEND failures "${name}: the second run has no '${line}'")
      endif()
    endforeach()
  endif()
  # Suites start a line, their tests are indented, a parameterised case as
  # TEST/CASE and a comment. Cases named 0, 1, 2 ... in order are GoogleTest's
  # own names, the indices.
  set(suite)
  set(groups)
  foreach(line IN LISTS first_lines)
    if(line MATCHES "^([^ ].*)$")
      string(REGEX REPLACE " +#.*" "" suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)/([^/ ]+)( |$)")
      set(case "${CMAKE_MATCH_2}")
      set(test "${suite}${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${name}_${test}" group)
      if(NOT DEFINED cases_${group})
        list(APPEND groups ${group})
        set(cases_${group} 0)
        set(indexed_${group} TRUE)
        set(test_${group} "${test}")
      endif()
      if(NOT case STREQUAL cases_${group})
        set(indexed_${group} FALSE)
      endif()
      math(EXPR cases_${group} "${cases_${group}} + 1")
    endif()
  endforeach()
  foreach(group IN LISTS groups)
    if(indexed_${group})
      list(APPEND failures "${name}: the ${cases_${group}} cases of ${test_${group}} are named by their index alone (it needs a name generator)")
    endif()
  endforeach()
endforeach()
if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "${count} test names are unstable or unreadable:\n  ${shown}")
endif()
math(EXPR binaries "${CMAKE_ARGC} - ${first_binary}")
message(STATUS "the tests of ${binaries} binaries are named the same in two runs, and by name")
