# Cross-building for 64-bit Windows with Debian's mingw-w64: GCC with posix
# threads (std::thread and std::mutex need them). The game's build (the
# windows preset) and the libraries it is built with (scripts/windows_deps.sh)
# both use it. GLT_WINDOWS_DEPS names the folder those libraries are in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(glt_windows_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${glt_windows_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${glt_windows_target}-g++-posix)
set(CMAKE_RC_COMPILER ${glt_windows_target}-windres)

# Headers and libraries for Windows only, never the build machine's; the
# tools (windres, wine) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${glt_windows_target} ${GLT_WINDOWS_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLT_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is one .exe with nothing beside it: the C and C++ runtimes
# and the thread library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
