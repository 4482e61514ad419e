# cmake -DSOURCE=tree -DWORK=folder -P news_test.cmake
# Each case is a project of its own: its version and date, its NEWS.md, and
# the error it must end with (none: it must configure, and what it makes is
# compared with the expected text).
file(REMOVE_RECURSE ${WORK})

# configure(NAME VERSION DATE NEWS): RESULT, ERRORS, and the texts made.
function(configure name version date news)
  set(folder ${WORK}/${name})
  file(WRITE ${folder}/NEWS.md "${news}")
  file(WRITE ${folder}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Fixture VERSION ${version} LANGUAGES NONE)
set(GLT_RELEASE_DATE ${date})
set(GLT_PACKAGE_MAINTAINER \"A Packager <a@example.org>\" CACHE STRING \"\")
include(${SOURCE}/cmake/release.cmake)
foreach(text GLT_DEBIAN_CHANGELOG GLT_RPM_CHANGELOG GLT_METAINFO_RELEASES)
  file(WRITE \${CMAKE_BINARY_DIR}/\${text} \"\${\${text}}\")
endforeach()
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${folder} -B ${folder}/build
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  set(RESULT ${status} PARENT_SCOPE)
  string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
  set(ERRORS "${errors}" PARENT_SCOPE)
  foreach(text GLT_DEBIAN_CHANGELOG GLT_RPM_CHANGELOG GLT_METAINFO_RELEASES)
    if(EXISTS ${folder}/build/${text})
      file(READ ${folder}/build/${text} made)
      set(${text} "${made}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

function(expect_text name made expected)
  if(NOT made STREQUAL expected)
    message(SEND_ERROR "${name} is\n${made}\n--- instead of\n${expected}")
  endif()
endfunction()

# Two releases, the newest first: a long item wrapped, one carried over three
# lines, the characters a CMake list, rpm's macros and XML take for their own.
# 24 December 2026 is a Thursday, 29 February 2024 a Thursday too.
configure(two_releases 1.1.0 2026-12-24 "# News

Words before the first release are the file's own.

## 1.1.0 (2026-12-24)

- A fifth house, whose jewels lie behind three chairs in a row, and a finish screen that names it; the score counts on.
- Keys; [brackets], 100% <of> them &
  all, over
  three lines.

## 1.0.0 (2024-02-29)

- The first release.
")
if(NOT RESULT EQUAL 0)
  message(FATAL_ERROR "a well-formed NEWS.md failed to configure: ${ERRORS}")
endif()
expect_text("the Debian changelog" "${GLT_DEBIAN_CHANGELOG}" "glimmerthief (1.1.0) unstable; urgency=medium

  * A fifth house, whose jewels lie behind three chairs in a row, and a finish
    screen that names it; the score counts on.
  * Keys; [brackets], 100% <of> them & all, over three lines.

 -- A Packager <a@example.org>  Thu, 24 Dec 2026 12:00:00 +0000

glimmerthief (1.0.0) unstable; urgency=medium

  * The first release.

 -- A Packager <a@example.org>  Thu, 29 Feb 2024 12:00:00 +0000")
expect_text("the RPM's changelog" "${GLT_RPM_CHANGELOG}" "* Thu Dec 24 2026 A Packager <a@example.org> - 1.1.0-1
- A fifth house, whose jewels lie behind three chairs in a row, and a finish
  screen that names it; the score counts on.
- Keys; [brackets], 100%% <of> them & all, over three lines.

* Thu Feb 29 2024 A Packager <a@example.org> - 1.0.0-1
- The first release.")
expect_text("AppStream's releases" "${GLT_METAINFO_RELEASES}" "    <release version=\"1.1.0\" date=\"2026-12-24\">
      <description>
        <ul>
          <li>A fifth house, whose jewels lie behind three chairs in a row, and a finish screen that names it; the score counts on.</li>
          <li>Keys; [brackets], 100% &lt;of&gt; them &amp; all, over three lines.</li>
        </ul>
      </description>
    </release>
    <release version=\"1.0.0\" date=\"2024-02-29\">
      <description>
        <ul>
          <li>The first release.</li>
        </ul>
      </description>
    </release>")

# NEWS.md files the build refuses, each with the line that says why.
set(good "## 1.0.0 (2027-01-04)\n\n- It.\n")
foreach(case
    "newer_version|1.1.0|2027-01-04|${good}|NEWS.md's newest release is 1.0.0 (2027-01-04), CMakeLists.txt's 1.1.0 (2027-01-04)"
    "other_date|1.0.0|2027-01-05|${good}|NEWS.md's newest release is 1.0.0 (2027-01-04), CMakeLists.txt's 1.0.0 (2027-01-05)"
    "stray_line|1.0.0|2027-01-04|${good}Fixed a bug.\n|NEWS.md:4: neither a release's heading"
    "heading_without_date|1.0.0|2027-01-04|## 1.0.0\n- It.\n|NEWS.md:1: a release's heading is"
    "oldest_first|1.0.0|2027-01-04|## 0.9.0 (2026-01-01)\n${good}|NEWS.md:2: 1.0.0 comes after 0.9.0"
    "no_such_day|1.0.0|2027-02-30|## 1.0.0 (2027-02-30)\n- It.\n|2027-02-30 is no day of the calendar"
    "no_release|1.0.0|2027-01-04|# News\n|NEWS.md holds no release")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 version)
  list(GET fields 2 date)
  list(GET fields 3 news)
  list(GET fields 4 expected)
  string(REPLACE "\\n" "\n" news "${news}")
  configure(${name} ${version} ${date} "${news}")
  string(FIND "${ERRORS}" "${expected}" at)
  if(RESULT EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${name}: the configure ended with ${RESULT} and '${ERRORS}', not with '${expected}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
