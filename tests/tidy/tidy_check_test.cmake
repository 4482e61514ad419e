# cmake -DSOURCE=tree -DWORK=folder -P tidy_check_test.cmake
#
# WORK is a tree of its own with the check and its rules copied in: a source
# including a header of the tree and one of its build folder, and a source the
# build folder holds, both in its compile_commands.json.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/scripts ${WORK}/build/made)
file(COPY ${SOURCE}/scripts/tidy.sh DESTINATION ${WORK}/scripts)
file(COPY ${SOURCE}/.clang-tidy DESTINATION ${WORK})

# A name the rules refuse in the tree's header (line 3), a copy on each pass
# of a loop in the source (line 6).
set(header [=[#pragma once
#include <string>
inline int Planted_count = 0;
]=])
set(source [=[#include <vector>
#include "game/planted.h"
#include "made.h"
int countOf(const std::vector<std::string>& names) {
    int count = 0;
    for (std::string name : names) count += static_cast<int>(name.size());
    return count + Planted_count + madeCount;
}
]=])
# The build folder's own, each with a name the rules refuse: never looked at.
file(WRITE ${WORK}/build/made/made.h "#pragma once\ninline int madeCount = 0;\ninline int Made_too = 0;\n")
file(WRITE ${WORK}/build/made/made.cpp "int Made_here = 0;\n")

set(commands "")
foreach(file game/src/planted.cpp build/made/made.cpp)
  string(APPEND commands "{\"directory\": \"${WORK}/build\", \"file\": \"${WORK}/${file}\", \"command\": "
         "\"/usr/bin/c++ -std=c++20 -I${WORK}/game/include -I${WORK}/build/made -c ${WORK}/${file}\"},")
endforeach()
string(REGEX REPLACE ",$" "" commands "${commands}")
file(WRITE ${WORK}/build/compile_commands.json "[${commands}]")

function(check_tree)
  file(WRITE ${WORK}/game/include/game/planted.h "${header}")
  file(WRITE ${WORK}/game/src/planted.cpp "${source}")
  execute_process(COMMAND ${WORK}/scripts/tidy.sh ${WORK}/build RESULT_VARIABLE status ERROR_VARIABLE said)
  set(status ${status} PARENT_SCOPE)
  set(said "${said}" PARENT_SCOPE)
endfunction()

check_tree()
if(status EQUAL 0)
  message(FATAL_ERROR "a tree with findings passed the check: ${said}")
endif()
foreach(place "game/include/game/planted.h:3:[0-9]+: warning: [^\n]*readability-identifier-naming"
              "game/src/planted.cpp:6:[0-9]+: warning: [^\n]*performance-for-range-copy")
  if(NOT said MATCHES "${place}")
    message(FATAL_ERROR "the check failed without naming ${place}: ${said}")
  endif()
endforeach()
if(said MATCHES "[Mm]ade")
  message(FATAL_ERROR "the check looked at the build folder's files: ${said}")
endif()

string(REPLACE "Planted_count" "plantedCount" header "${header}")
string(REPLACE "Planted_count" "plantedCount" source "${source}")
string(REPLACE "std::string name :" "const std::string& name :" source "${source}")
check_tree()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the mended tree failed the check (${status}): ${said}")
endif()
file(REMOVE_RECURSE ${WORK})
