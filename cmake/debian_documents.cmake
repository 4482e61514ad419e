# Run by cpack once it has staged the .deb's files (CPACK_PRE_BUILD_SCRIPTS):
# Debian's copyright file and changelog go into the doc folder, in place of
# the licence, which the copyright file holds, and the news compressed.
cmake_path(ABSOLUTE_PATH CPACK_GLT_DOC_DIR BASE_DIRECTORY "${CPACK_PACKAGING_INSTALL_PREFIX}" OUTPUT_VARIABLE doc)
set(doc "${CPACK_TEMPORARY_DIRECTORY}${doc}")
file(REMOVE "${doc}/LICENSE" "${doc}/NEWS.md")
# Their modes are an installed file's, whatever the source's were.
file(COPY ${CPACK_GLT_DEBIAN_DOCUMENTS} DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
