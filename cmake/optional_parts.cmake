# glt_optional_part(SETTING WHAT PACKAGE RESULT): whether to build a part that
# needs PACKAGE. SETTING ON insists (a missing PACKAGE fails the configure),
# OFF leaves the part out, AUTO builds it when PACKAGE is found and says so
# when it is not.
function(glt_optional_part setting what package result)
  if("${${setting}}" STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${result} TRUE PARENT_SCOPE)
    else()
      message(STATUS "Not building ${what}: no ${package} package found (-D${setting}=ON insists on them)")
      set(${result} FALSE PARENT_SCOPE)
    endif()
  elseif(${setting})
    find_package(${package} REQUIRED)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
