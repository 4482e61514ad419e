# cpack -G DEB or cpack -G RPM in a build folder: a package of what cmake
# --install puts under the prefix, the same files under the same paths in
# both. Configure it with -DCMAKE_INSTALL_PREFIX=/usr
# -DGLT_INSTALL_COMMAND_DIR=games, as Debian keeps games in /usr/games.
# With SOURCE_DATE_EPOCH set, every time in the package is that one.
set(CPACK_PACKAGE_NAME glimmerthief)
set(CPACK_PACKAGE_VENDOR "The Glimmerthief developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take every jewel from a dark house and leave through the window")
set(CPACK_PACKAGE_DESCRIPTION "A small single-player game on a 320x200, 256-colour screen, in the
style of the 1990s. You are a robber in a dark house: walk it one cell at a
time with w, a, s and d, take every jewel and leave through the window.
The chairs are never drawn, and walking into one wakes the dog; reach the
window with jewels left behind and you have to try again. Four houses, a
title with its credits and a finish screen, played in a window of their own
that scales the picture to any size or full screen.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# On Wayland a window gets its title bar and buttons from the compositor or
# from libdecor's plugin, which SDL's library does not pull in.
set(GLT_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${GLT_RECOMMENDS})

# The RPM's requirements come from rpm's own scripts, which read the programs.
# It is not relocatable: the menu entry names the command by its path.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Take every jewel from a dark house and leave through the window")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Amusements/Games)
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_COMPRESSION_TYPE xz)
# The same files as the Debian package (no build-id links beside them), its
# packager the Debian package's maintainer, its times SOURCE_DATE_EPOCH, and
# its recommends (which CPack 3.25 does not write: a tag of the preamble).
set(CPACK_RPM_SPEC_MORE_DEFINE "Recommends: ${GLT_RECOMMENDS}
%define _build_id_links none
%define packager ${GLT_PACKAGE_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
# The folders the system owns already stay out of the package's own list.
set(prefix ${CPACK_PACKAGING_INSTALL_PREFIX})
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
     ${prefix}/${GLT_INSTALL_COMMAND_DIR} ${prefix}/${CMAKE_INSTALL_LIBEXECDIR}
     ${prefix}/${CMAKE_INSTALL_DATADIR}/applications ${prefix}/${CMAKE_INSTALL_DATADIR}/metainfo
     ${prefix}/${CMAKE_INSTALL_DATADIR}/doc ${prefix}/${CMAKE_INSTALL_MANDIR} ${prefix}/${CMAKE_INSTALL_MANDIR}/man6
     ${prefix}/${CMAKE_INSTALL_DATADIR}/icons ${prefix}/${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 16x16 24x24 32x32 48x48 64x64 128x128 256x256 scalable)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
       ${prefix}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size} ${prefix}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
include(CPack)
