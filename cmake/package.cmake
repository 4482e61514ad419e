# cpack -G DEB in a build folder: a Debian package of what cmake --install
# puts under /usr. Configure it with -DCMAKE_INSTALL_PREFIX=/usr
# -DGLT_INSTALL_COMMAND_DIR=games, as Debian keeps games in /usr/games.
set(CPACK_PACKAGE_NAME glimmerthief)
set(CPACK_PACKAGE_VENDOR "The Glimmerthief developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take every jewel from a dark house and leave through the window")
set(CPACK_PACKAGE_DESCRIPTION "A small single-player game on a 320x200, 256-colour screen. You are a
robber in a dark house: walk it one cell at a time with w, a, s and d, take
every jewel and leave through the window. The chairs are never drawn, and
walking into one wakes the dog. Four houses, each its own program.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)
# Only the package carries lintian's overrides, each with its reason.
set(CPACK_INSTALLED_DIRECTORIES ${PROJECT_SOURCE_DIR}/dist/lintian
    ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/lintian/overrides)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
