# cmake -DNATIVE_TESTS=FILE -P prerequisites.cmake: the native build's test
# binary that holds the Windows build up against it, or a line that says
# how to build it.
if(NOT EXISTS ${NATIVE_TESTS})
  message(FATAL_ERROR "no ${NATIVE_TESTS}: the Windows build is compared with the native build \
(cmake --preset default && cmake --build --preset default; -DGLT_NATIVE_BUILD=FOLDER names another build)")
endif()
