# cmake -DCHECK=check_includes.cmake -DWORK=folder -DFILE=path -DPLANTED=include
#       -P planted_tree_test.cmake
# Plants one include in a small tree, in FILE after two includes its library
# may make, beside a window source that includes SDL as it may and a build
# folder whose generated source includes anything, and expects the check of
# the tree to fail naming FILE and the planted line, and only it.
# PLANTED is the include's header as it stands between its marks: "<SDL.h>",
# "\"../src/state.h\"".
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/${FILE} "#include \"game/game.h\"\n#include \"platform/system.h\"\n#include ${PLANTED}\n")
file(WRITE ${WORK}/window/src/view.cpp "#include <SDL.h>\n\n#include \"window/scale.h\"\n")
file(WRITE ${WORK}/obj-x86_64-linux-gnu/CMakeCache.txt "")
file(WRITE ${WORK}/obj-x86_64-linux-gnu/tests/generated.cpp "#include <SDL2/SDL.h>\n#include \"../../game/src/board.cpp\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with #include ${PLANTED} in ${FILE}: ${out}${said}")
endif()
string(REGEX MATCHALL "[^\n]*:[0-9]+: [^\n]*" refusals "${said}")
if(NOT refusals MATCHES "^${FILE}:3: [^;]+$")
  message(FATAL_ERROR "the check refused other than ${FILE}:3 alone: ${said}")
endif()
file(REMOVE_RECURSE ${WORK})
