# cmake -DROOT=tree -P check_includes.cmake: the includes the compiler would
# find although no link allows them, so that only a look at the sources
# catches them. In every C and C++ source of the tree (hidden folders,
# node_modules and build folders left out: a build folder is one named build*
# or one that holds a CMakeCache.txt, as a packager's obj-*/ does) it refuses
#  - a relative include that leaves its folder ("../../host/include/host/
#    typing.h", "../src/state.h"): a header is included by its library's root,
#    which only a link gives;
#  - an absolute include, which no link gives either;
#  - SDL outside window/ (<SDL.h>, <SDL2/SDL.h>, <SDL_syswm.h>): the system's
#    include folder holds it for every target.
# Each refusal is one line, FILE:LINE: why; any refusal fails the script.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=tree -P check_includes.cmake")
endif()
# Besides window/: the benchmarks' bare SDL window, the baseline the window's
# figures are measured against.
set(sdl_allowed "^window/" "^bench/bare_window\\.cpp$")

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">]")
# The includes worth a second look: cheap to find with file(STRINGS).
set(suspect "^[ \t]*#[ \t]*include[ \t]*[<\"](/|\\.\\./|[^\">]*/\\.\\./|SDL)")

file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(found)
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY ${ROOT}/${top} OR top MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE in_top RELATIVE ${ROOT} ${ROOT}/${top}/*.c ${ROOT}/${top}/*.cc ${ROOT}/${top}/*.cpp
       ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp ${ROOT}/${top}/CMakeCache.txt)
  list(FILTER in_top EXCLUDE REGEX "/node_modules/")
  list(APPEND found ${in_top})
endforeach()
# The generated sources of a build folder are not the project's (nor the
# layering tests' own planted trees inside one).
set(builds ${found})
list(FILTER builds INCLUDE REGEX "(^|/)CMakeCache\\.txt$")
list(FILTER found EXCLUDE REGEX "(^|/)CMakeCache\\.txt$")
list(TRANSFORM builds REPLACE "CMakeCache\\.txt$" "")
set(sources)
foreach(source IN LISTS found)
  set(generated FALSE)
  foreach(build IN LISTS builds)
    string(FIND "${source}" "${build}" at)
    if(at EQUAL 0)
      set(generated TRUE)
    endif()
  endforeach()
  if(NOT generated)
    list(APPEND sources ${source})
  endif()
endforeach()

set(refusals)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} suspects REGEX "${suspect}")
  if(NOT suspects)
    continue()
  endif()
  # One list item a line, counted from 1: brackets and semicolons would
  # join or split items.
  file(READ ${ROOT}/${source} text)
  string(REGEX REPLACE "[][;\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "${include_line}")
      continue()
    endif()
    set(path "${CMAKE_MATCH_1}")
    set(why)
    if(path MATCHES "^/")
      set(why "an absolute include (${path}): include a header by its library's root")
    elseif(path MATCHES "(^|/)\\.\\.(/|$)")
      set(why "a relative include leaves its folder (${path}): include a header by its library's root, which only a link gives")
    elseif(path MATCHES "^SDL")
      set(why "SDL outside window/ (${path}): only the window includes SDL")
      foreach(allowed IN LISTS sdl_allowed)
        if(source MATCHES "${allowed}")
          set(why)
        endif()
      endforeach()
    endif()
    if(why)
      list(APPEND refusals "${source}:${number}: ${why}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(refusals)
  foreach(refusal IN LISTS refusals)
    message(NOTICE "${refusal}")
  endforeach()
  list(LENGTH refusals count)
  message(FATAL_ERROR "includes that reach around the layering: ${count} (${checked} sources checked)")
endif()
message(STATUS "includes: ${checked} sources, none reaching around the layering")
