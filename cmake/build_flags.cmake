# The flags every native build gets, as distributions build their packages:
# hardened (GLT_HARDENING, on by default), the preprocessor flags of CPPFLAGS
# (which CMake itself never reads), and no build folder written into any
# program. A packager's own flags (CFLAGS, CXXFLAGS, CPPFLAGS, LDFLAGS or the
# CMAKE_*_FLAGS) come after the hardening on every command line, so they win.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# Taken at the first configure, as CMake takes CFLAGS and CXXFLAGS.
set(GLT_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags for C and C++ (CPPFLAGS at the first configure)")
string(STRIP "${GLT_CPPFLAGS}" glt_cppflags)

# The browser build has none of these to give.
option(GLT_HARDENING
  "Build with the hardening distributions use: stack protector, fortify, full RELRO, PIE" ON)
set(glt_compile_flags)
set(glt_link_flags)
if(GLT_HARDENING AND NOT EMSCRIPTEN)
  foreach(flag -fPIE -fstack-protector-strong)
    string(MAKE_C_IDENTIFIER "glt_has${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      list(APPEND glt_compile_flags ${flag})
    endif()
  endforeach()
  foreach(flag -pie -Wl,-z,relro -Wl,-z,now)
    string(MAKE_C_IDENTIFIER "glt_links${flag}" known)
    check_linker_flag(CXX ${flag} ${known})
    if(${known})
      list(APPEND glt_link_flags ${flag})
    endif()
  endforeach()
  # Fortify needs the optimiser, and a packager or a compiler that already
  # chose a level keeps it (a second definition would only warn).
  set(CMAKE_REQUIRED_FLAGS "-O2 ${glt_cppflags} ${CMAKE_CXX_FLAGS}")
  check_cxx_source_compiles("#include <cstdio>
    #ifdef _FORTIFY_SOURCE
    #error chosen already
    #endif
    int main() { return 0; }" glt_fortify_unset)
  unset(CMAKE_REQUIRED_FLAGS)
  if(glt_fortify_unset AND NOT "${glt_cppflags} ${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endif()

# Reproducible: the programs hold file names (the place in a run-time error's
# report, the debug information), never the folders they were built in.
# The build folder's map comes last: it may lie inside the source folder, and
# GCC takes the last map that fits. Options, not flags: a folder may hold a blank.
check_cxx_compiler_flag(-ffile-prefix-map=/a=b glt_has_file_prefix_map)
if(glt_has_file_prefix_map)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

# Ours first, then CPPFLAGS (unless the packager's tools put it into the
# compiler flags already, as debhelper does), then the packager's flags.
list(JOIN glt_compile_flags " " glt_compile_flags)
list(JOIN glt_link_flags " " glt_link_flags)
foreach(lang C CXX)
  set(packager "${CMAKE_${lang}_FLAGS}")
  if(glt_cppflags)
    string(FIND " ${packager} " " ${glt_cppflags} " found)
    if(found EQUAL -1)
      set(packager "${glt_cppflags} ${packager}")
    endif()
  endif()
  string(STRIP "${glt_compile_flags} ${packager}" CMAKE_${lang}_FLAGS)
endforeach()
string(STRIP "${glt_link_flags} ${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)
