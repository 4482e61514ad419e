# The test catalogue. Each area of the game adds its test binaries with
# glt_add_test_area, so that every test carries its area's label
# (ctest -L window, -L hardening ...), every binary is discovered the same
# way, and every name is one a person can read and type again tomorrow.
# The binaries land in the tests' own folder, which tests/CMakeLists.txt
# sets once for everything it builds.
#
#   glt_add_test_area(AREA TARGET SOURCES source... [DEPENDS target...]
#                     [LABELS label...] [TIMEOUT seconds] [ALONE resource])
#
# AREA is the label of every test in the binary; LABELS adds others (key-ring:
# the test ThreadSanitizer runs too). DEPENDS names the programs the tests
# run, so that they are built first. TIMEOUT bounds each test (default 120
# seconds: generous, a test is never meant to come near it). ALONE names a
# resource the tests take one at a time (ctest's RESOURCE_LOCK), while tests
# of other binaries still run beside them.
#
# Every test runs with XDG_CACHE_HOME in the build's own folder
# (GLT_TEST_CACHE) and Mesa's shader cache off: a build writes nothing into
# the home of the user who runs it.
#
# Discovery is at ctest time (PRE_TEST) for every binary: a build never runs
# what it built, so a sanitizer's build or a cross build can build what it
# cannot run, and a binary's list is read again only when the binary
# changes. A test is named as GoogleTest names it (NO_PRETTY_VALUES): a
# parameterised case by its name generator, never by a printed value, so
# that ctest -R and --gtest_filter take the same names.
include(GoogleTest)
# Every test of a Windows build runs there, or under Wine: ctest -L windows.
if(WIN32)
  set(glt_system_label windows)
else()
  set(glt_system_label)
endif()

function(glt_add_test_area area target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT;ALONE" "SOURCES;DEPENDS;LABELS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "glt_add_test_area(${area} ${target}): SOURCES, then DEPENDS, LABELS, TIMEOUT, ALONE; not ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${arg_TIMEOUT})
  if(arg_ALONE)
    list(APPEND properties RESOURCE_LOCK ${arg_ALONE})
  endif()
  add_executable(${target} ${arg_SOURCES})
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                       PROPERTIES ${properties})
  # The labels go on the tests the discovery found (its list of them): a
  # list among its PROPERTIES would keep only its first item. So does the
  # environment: caches in a folder of the build's own, and none of Mesa's
  # shaders at all (Mesa finds its cache from the user's entry in the
  # password file, not from HOME, so a build as a user wrote into that
  # user's ~/.cache, whatever HOME the package build set).
  set(labels ${area} ${arg_LABELS} ${glt_system_label})
  set(environment "XDG_CACHE_HOME=${GLT_TEST_CACHE}" "MESA_SHADER_CACHE_DISABLE=true")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake
       CONTENT "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\"\n                       ENVIRONMENT \"${environment}\")\nendif()\n"
       @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  set_property(GLOBAL APPEND PROPERTY GLT_TEST_BINARIES ${target})
endfunction()

# glt_add_script_test(NAME AREA SCRIPT [NEEDS program...] [TIMEOUT seconds]):
# a test that is a CMake script, run as cmake -DSOURCE=<the tree>
# -DWORK=<a folder of its own in the build> -P SCRIPT, labelled AREA
# (default timeout 60 seconds). Without a program it NEEDS the test is left
# out, and the configure says so.
function(glt_add_script_test name area script)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TIMEOUT" "NEEDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "glt_add_script_test(${name} ${area} ${script}): NEEDS, TIMEOUT; not ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  foreach(program IN LISTS arg_NEEDS)
    string(MAKE_C_IDENTIFIER "GLT_PROGRAM_${program}" found)
    find_program(${found} ${program})
    if(NOT ${found})
      message(STATUS "${name}: off (no ${program}; scripts/packages.sh installs it)")
      return()
    endif()
  endforeach()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/work
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set(labels ${area} ${glt_system_label})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${arg_TIMEOUT})
endfunction()

# glt_check_test_names(): the test that lists every binary's tests twice, in
# two runs, and compares (cmake/check_test_names.cmake). Called once, after
# every area.
function(glt_check_test_names)
  get_property(binaries GLOBAL PROPERTY GLT_TEST_BINARIES)
  set(files)
  foreach(binary IN LISTS binaries)
    list(APPEND files $<TARGET_FILE:${binary}>)
  endforeach()
  string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_test(NAME TestCatalogue.NamesAreStableAndReadable
           COMMAND ${CMAKE_COMMAND} -DEMULATOR=${emulator} -P ${PROJECT_SOURCE_DIR}/cmake/check_test_names.cmake
                   ${files})
  set_tests_properties(TestCatalogue.NamesAreStableAndReadable PROPERTIES LABELS "catalogue;${glt_system_label}"
                       TIMEOUT 120)
endfunction()
