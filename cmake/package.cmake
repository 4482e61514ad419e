# The packages' own files, made from the release's facts (cmake/release.cmake)
# and installed by no plain install: the changelog in Debian's format, the
# copyright file and the news compressed, which the .deb carries in its doc
# folder, and the RPM's spec file (dist/glimmerthief.spec in the build
# folder, for rpmbuild).
set(dist ${PROJECT_BINARY_DIR}/dist)
file(CONFIGURE OUTPUT ${dist}/changelog CONTENT "@GLT_DEBIAN_CHANGELOG@\n" @ONLY)
configure_file(${GLT_NEWS} ${dist}/NEWS.md COPYONLY)
glt_gzip(${dist}/changelog ${dist}/NEWS.md)
# The copyright file in Debian's machine-readable format, from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" GLT_COPYRIGHT "${copyright_line}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission )" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " GLT_LICENCE_TEXT " ${licence}")
file(CONFIGURE OUTPUT ${dist}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: glimmerthief

Files: *
Copyright: @GLT_COPYRIGHT@
License: MIT

License: MIT
@GLT_LICENCE_TEXT@
" @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/glimmerthief.spec.in ${dist}/glimmerthief.spec @ONLY)

# cpack in a build folder: the .deb of what cmake --install puts under the
# prefix. Configure it with -DCMAKE_INSTALL_PREFIX=/usr
# -DGLT_INSTALL_COMMAND_DIR=games, as Debian keeps games in /usr/games. With
# SOURCE_DATE_EPOCH set, every time in the package is that one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerthief)
set(CPACK_PACKAGE_VENDOR "The Glimmerthief developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${GLT_PACKAGE_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${GLT_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLT_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# On Wayland a window gets its title bar and buttons from the compositor or
# from libdecor's plugin, which SDL's library does not pull in (the spec
# file recommends Fedora's package of it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)

# Debian's copyright file and changelog go into the staged doc folder, in
# place of the licence, which the copyright file holds; the news compressed,
# as Debian has it.
set(CPACK_GLT_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_GLT_DEBIAN_DOCUMENTS ${dist}/copyright ${dist}/changelog.gz ${dist}/NEWS.md.gz)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_documents.cmake)
include(CPack)
# No source package: the release's source tarball is git archive's
# (scripts/release.sh), and a build folder has no package_source to make
# another one.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
