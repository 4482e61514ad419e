# glt_link_statically(TARGET...): with GLT_STATIC_PROGRAMS, links the targets
# statically, as position-independent static programs where the hardening
# asks for PIE and the toolchain can make them.
include(CheckLinkerFlag)
if(GLT_STATIC_PROGRAMS AND CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-pie( |$)")
  check_linker_flag(CXX -static-pie glt_links_static_pie)
endif()
function(glt_link_statically)
  if(NOT GLT_STATIC_PROGRAMS)
    return()
  endif()
  foreach(program ${ARGN})
    if(glt_links_static_pie)
      target_link_options(${program} PRIVATE -static-pie)
    else()
      target_link_options(${program} PRIVATE -static)
    endif()
  endforeach()
endfunction()
