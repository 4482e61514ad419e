# The release's facts, written once: the version in project(), the date in
# GLT_RELEASE_DATE beside it, and what each release brought in NEWS.md; who
# makes it, its home page, and what it says of itself. From them come, at
# configure time:
#   GLT_DEBIAN_CHANGELOG    the changelog in Debian's format
#   GLT_RPM_CHANGELOG       the %changelog of the RPM's spec file
#   GLT_METAINFO_RELEASES   AppStream's <release> elements
# NEWS.md: each release a heading "## VERSION (YYYY-MM-DD)", newest first,
# over items that start with "- " and go on over lines indented by two blanks;
# its first release is the one project() and GLT_RELEASE_DATE name.
set(GLT_NEWS ${PROJECT_SOURCE_DIR}/NEWS.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLT_NEWS})
set(GLT_PACKAGE_MAINTAINER "The Glimmerthief developers <glimmerthief@example.org>" CACHE STRING
    "Who signs the changelogs, the Debian package's Maintainer and the RPM's packager")
set(GLT_HOME_PAGE "https://glimmerthief.example.org/")
# What the packages say of the game: a line (Debian's starts in lower case,
# the RPM's and the metadata's in capitals) and a paragraph.
set(GLT_PACKAGE_SUMMARY "take every jewel from a dark house and leave through the window")
set(GLT_PACKAGE_DESCRIPTION "A small single-player game on a 320x200, 256-colour screen, in the
style of the 1990s. You are a robber in a dark house: walk it one cell at a
time with w, a, s and d, take every jewel and leave through the window.
The chairs are never drawn, and walking into one wakes the dog; reach the
window with jewels left behind and you have to try again. ${GLT_LEVEL_COUNT} houses, a
title with its credits and a finish screen, played in a window of their own
that scales the picture to any size or full screen.")
string(SUBSTRING "${GLT_PACKAGE_SUMMARY}" 0 1 first)
string(SUBSTRING "${GLT_PACKAGE_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(GLT_PACKAGE_SUMMARY_CAPITALISED "${first}${rest}")

# glt_release_day(DATE PREFIX): PREFIX_DEBIAN ("Sun, 03 Jan 2027") and
# PREFIX_RPM ("Sun Jan 03 2027") of DATE, which must be a real day: it is
# counted into seconds (to its noon, UTC) and read back.
function(glt_release_day date prefix)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "${date} is no date of the form YYYY-MM-DD")
  endif()
  # Days since 1970-01-01 of the proleptic Gregorian calendar, the year
  # taken from March on so that a leap day ends it.
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + (153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + 43200")
  # string(TIMESTAMP) writes the time SOURCE_DATE_EPOCH names.
  set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP read_back "%Y-%m-%d" UTC)
  string(TIMESTAMP debian "%a, %d %b %Y" UTC)
  string(TIMESTAMP rpm "%a %b %d %Y" UTC)
  if(NOT caller_epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  if(NOT read_back STREQUAL date)
    message(FATAL_ERROR "${date} is no day of the calendar")
  endif()
  set(${prefix}_DEBIAN "${debian}" PARENT_SCOPE)
  set(${prefix}_RPM "${rpm}" PARENT_SCOPE)
endfunction()

# glt_wrap(TEXT FIRST NEXT VAR): TEXT's words in lines of at most 78
# characters, the first begun by FIRST, the others by NEXT.
function(glt_wrap text first next out)
  string(REGEX REPLACE " +" ";" words "${text}")
  set(result "")
  set(line "${first}")
  set(line_has_words FALSE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line_has_words AND length GREATER 78)
      string(APPEND result "${line}\n")
      set(line "${next}${word}")
    elseif(line_has_words)
      string(APPEND line " ${word}")
    else()
      string(APPEND line "${word}")
    endif()
    set(line_has_words TRUE)
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

# NEWS.md's lines as a list: the characters a CMake list takes for its own
# (; [ ]) stand in for themselves as control characters until written out.
file(READ ${GLT_NEWS} news)
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" news "${news}")
string(REPLACE "[" "${open_bracket}" news "${news}")
string(REPLACE "]" "${close_bracket}" news "${news}")
string(REPLACE "\n" ";" news_lines "${news}")

# Each release: glt_news_VERSIONS, and for release N glt_news_N_DATE and its
# items glt_news_N_ITEMS.
set(glt_news_VERSIONS)
set(release -1)
set(line_number 0)
set(in_item FALSE)
foreach(line IN LISTS news_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([^)]*)\\)$")
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_3})
    if(glt_news_VERSIONS)
      list(GET glt_news_VERSIONS -1 newer)
      if(NOT version VERSION_LESS newer)
        message(FATAL_ERROR "NEWS.md:${line_number}: ${version} comes after ${newer}: the newest release goes first")
      endif()
    endif()
    math(EXPR release "${release} + 1")
    list(APPEND glt_news_VERSIONS ${version})
    set(glt_news_${release}_DATE ${date})
    set(glt_news_${release}_ITEMS)
    set(in_item FALSE)
  elseif(line MATCHES "^#")
    if(release GREATER_EQUAL 0 OR NOT line MATCHES "^# ")
      message(FATAL_ERROR "NEWS.md:${line_number}: a release's heading is \"## VERSION (YYYY-MM-DD)\"")
    endif()
  elseif(release LESS 0 OR line STREQUAL "")
    # The title and the words before the first release; blank lines.
    set(in_item FALSE)
  elseif(line MATCHES "^- (.+)$")
    list(APPEND glt_news_${release}_ITEMS "${CMAKE_MATCH_1}")
    set(in_item TRUE)
  elseif(in_item AND line MATCHES "^  +([^ ].*)$")
    list(POP_BACK glt_news_${release}_ITEMS item)
    list(APPEND glt_news_${release}_ITEMS "${item} ${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "NEWS.md:${line_number}: neither a release's heading, an item (\"- \") nor the rest of one (two blanks)")
  endif()
endforeach()
if(NOT glt_news_VERSIONS)
  message(FATAL_ERROR "NEWS.md holds no release (\"## VERSION (YYYY-MM-DD)\")")
endif()
list(GET glt_news_VERSIONS 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION OR NOT glt_news_0_DATE STREQUAL GLT_RELEASE_DATE)
  message(FATAL_ERROR "NEWS.md's newest release is ${newest} (${glt_news_0_DATE}), CMakeLists.txt's "
                      "${PROJECT_VERSION} (${GLT_RELEASE_DATE}): give the release its section in NEWS.md")
endif()

set(GLT_DEBIAN_CHANGELOG "")
set(GLT_RPM_CHANGELOG "")
set(GLT_METAINFO_RELEASES "")
set(release 0)
foreach(version IN LISTS glt_news_VERSIONS)
  set(date ${glt_news_${release}_DATE})
  glt_release_day("${date}" day)
  if(release GREATER 0)
    string(APPEND GLT_DEBIAN_CHANGELOG "\n")
    string(APPEND GLT_RPM_CHANGELOG "\n")
  endif()
  string(APPEND GLT_DEBIAN_CHANGELOG "glimmerthief (${version}) unstable; urgency=medium\n\n")
  string(APPEND GLT_RPM_CHANGELOG "* ${day_RPM} ${GLT_PACKAGE_MAINTAINER} - ${version}-1\n")
  string(APPEND GLT_METAINFO_RELEASES "    <release version=\"${version}\" date=\"${date}\">\n"
                                      "      <description>\n        <ul>\n")
  foreach(item IN LISTS glt_news_${release}_ITEMS)
    glt_wrap("${item}" "  * " "    " lines)
    string(APPEND GLT_DEBIAN_CHANGELOG "${lines}")
    # rpm expands macros in its changelog too.
    string(REPLACE "%" "%%" rpm_item "${item}")
    glt_wrap("${rpm_item}" "- " "  " lines)
    string(APPEND GLT_RPM_CHANGELOG "${lines}")
    string(REPLACE "&" "&amp;" xml_item "${item}")
    string(REPLACE "<" "&lt;" xml_item "${xml_item}")
    string(REPLACE ">" "&gt;" xml_item "${xml_item}")
    string(APPEND GLT_METAINFO_RELEASES "          <li>${xml_item}</li>\n")
  endforeach()
  string(APPEND GLT_DEBIAN_CHANGELOG "\n -- ${GLT_PACKAGE_MAINTAINER}  ${day_DEBIAN} 12:00:00 +0000\n")
  string(APPEND GLT_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
  math(EXPR release "${release} + 1")
endforeach()
foreach(text GLT_DEBIAN_CHANGELOG GLT_RPM_CHANGELOG GLT_METAINFO_RELEASES)
  string(REPLACE "${semicolon}" ";" ${text} "${${text}}")
  string(REPLACE "${open_bracket}" "[" ${text} "${${text}}")
  string(REPLACE "${close_bracket}" "]" ${text} "${${text}}")
  string(REGEX REPLACE "\n$" "" ${text} "${${text}}")
endforeach()
