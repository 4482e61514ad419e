# cmake --install BUILD --prefix P: the game's programs, its command
# interpreter and its window together in P/lib/glimmerthief (they find one
# another there), the glimmerthief command in P/bin, a desktop entry and the
# icon. Included last, so that every program's target is known here.
set(GLT_INSTALL_PROGRAM_DIR lib/glimmerthief)
install(TARGETS GLT1 GLT2 GLT3 GLT4 Intro command_interpreter RUNTIME DESTINATION ${GLT_INSTALL_PROGRAM_DIR})
if(GLT_BUILD_WINDOW)
  install(TARGETS glt-window RUNTIME DESTINATION ${GLT_INSTALL_PROGRAM_DIR})
else()
  message(STATUS "Built without the window, so glt-window is not installed")
endif()

install(PROGRAMS ${PROJECT_SOURCE_DIR}/window/glimmerthief DESTINATION bin)
if(GLT_BUILD_WINDOW)
  foreach(size 32 64 128)
    install(FILES ${PROJECT_BINARY_DIR}/window/icons/${size}x${size}/glimmerthief.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(CODE "set(GLT_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/window/glimmerthief.desktop.in\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/window/desktop_entry.cmake)
