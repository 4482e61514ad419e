# cmake --install BUILD [--prefix P]: the game's programs, its command
# interpreter and its window together in GLT_INSTALL_PROGRAM_DIR, the
# glimmerthief command in GLT_INSTALL_COMMAND_DIR, and under share/ the menu
# entry, the icons, the AppStream metadata, the manual page, the licence and
# the news.
# Included last, so that every program's target is known here.
install(TARGETS ${GLT_GAME_PROGRAMS} RUNTIME DESTINATION ${GLT_INSTALL_PROGRAM_DIR})
install(TARGETS glimmerthief RUNTIME DESTINATION ${GLT_INSTALL_COMMAND_DIR})
if(GLT_BUILD_WINDOW)
  install(TARGETS glt-window RUNTIME DESTINATION ${GLT_INSTALL_PROGRAM_DIR})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/window/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
else()
  message(STATUS "Built without the window, so neither glt-window nor the icons are installed")
endif()

# The menu entry names the command by its absolute path, which only the
# install knows (cmake --install --prefix).
install(CODE "set(GLT_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/dist/glimmerthief.desktop.in\")
              set(GLT_INSTALL_COMMAND_DIR \"${GLT_INSTALL_COMMAND_DIR}\")
              set(GLT_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/desktop_entry.cmake)

# glt_made_doc(FILE): dist/FILE.in configured into the build's dist/ folder,
# its lists of options and keys then made from the tables by glt-docs.
function(glt_made_doc file)
  set(configured ${PROJECT_BINARY_DIR}/dist/${file}.configured)
  configure_file(${PROJECT_SOURCE_DIR}/dist/${file}.in ${configured} @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/${file}
    COMMAND glt-docs ${configured} ${PROJECT_BINARY_DIR}/dist/${file}
    DEPENDS glt-docs ${configured}
    VERBATIM)
endfunction()

set(GLT_APP_ID org.glimmerthief.Glimmerthief)
glt_made_doc(${GLT_APP_ID}.metainfo.xml)
install(FILES ${PROJECT_BINARY_DIR}/dist/${GLT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as distributions ship it, naming the programs'
# folder as installed (a relative one under the prefix, an absolute one as it is).
set(GLT_MAN_PROGRAM_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/glimmerthief)
glt_made_doc(glimmerthief.6)
# glt_gzip(FILE...): FILE.gz beside each, as distributions compress them, made by the build.
find_program(GLT_GZIP gzip REQUIRED)
function(glt_gzip)
  foreach(file IN LISTS ARGN)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${GLT_GZIP} -9nfk ${file} DEPENDS ${file} VERBATIM)
    cmake_path(GET file FILENAME name)
    add_custom_target(${name}.gz ALL DEPENDS ${file}.gz)
  endforeach()
endfunction()
glt_gzip(${PROJECT_BINARY_DIR}/dist/glimmerthief.6)
# What the install's test waits for: the manual page and the metadata.
add_custom_target(glimmerthief-docs ALL DEPENDS ${PROJECT_BINARY_DIR}/dist/${GLT_APP_ID}.metainfo.xml)
add_dependencies(glimmerthief-docs glimmerthief.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/dist/glimmerthief.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Upstream's own documents only; a distribution's packaging adds its own.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
