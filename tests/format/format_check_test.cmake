# cmake -DSOURCE=tree -DWORK=folder -P format_check_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SOURCE}/game/src/board.cpp formatted)

file(WRITE ${WORK}/formatted.cpp "${formatted}")
execute_process(COMMAND ${SOURCE}/scripts/format.sh ${WORK}/formatted.cpp
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a formatted file failed the check (${status}): ${said}")
endif()

# One call's argument list opened with a space: a line the format writes otherwise.
string(REPLACE "roundToInteger(column)" "roundToInteger( column)" planted "${formatted}")
if(planted STREQUAL formatted)
  message(FATAL_ERROR "game/src/board.cpp no longer holds the line this test misformats")
endif()
string(FIND "${planted}" "roundToInteger( column)" at)
string(SUBSTRING "${planted}" 0 ${at} before)
string(REGEX MATCHALL "\n" ends "${before}")
list(LENGTH ends line)
math(EXPR line "${line} + 1")
file(WRITE ${WORK}/misformatted.cpp "${planted}")
execute_process(COMMAND ${SOURCE}/scripts/format.sh ${WORK}/misformatted.cpp
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(status EQUAL 0)
  message(FATAL_ERROR "a misformatted line passed the check")
endif()
if(NOT said MATCHES "misformatted\\.cpp:${line}:")
  message(FATAL_ERROR "the check failed without naming misformatted.cpp:${line}: ${said}")
endif()
file(REMOVE_RECURSE ${WORK})
