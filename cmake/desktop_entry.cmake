# Run at install time: writes the desktop entry with the absolute path of the
# glimmerthief command under the prefix chosen then (cmake --install --prefix),
# or in the absolute folder the build was given.
cmake_path(ABSOLUTE_PATH GLT_INSTALL_COMMAND_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE command_dir)
cmake_path(ABSOLUTE_PATH GLT_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE data_dir)
set(command "${command_dir}/glimmerthief")
# Exec is the path alone where it holds none of the characters the desktop
# entry format reserves (as /usr/bin/glimmerthief does), so that tools that
# look for the program find it. Else it is quoted; inside the quotes \ " ` $
# take a backslash, and backslashes are doubled once more as in any value.
string(REPLACE "%" "%%" exec "${command}")
if(command MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\\\${special}" exec "${exec}")
  endforeach()
  set(exec "\"${exec}\"")
endif()
set(GLT_DESKTOP_EXEC "${exec}")
set(entry "$ENV{DESTDIR}${data_dir}/applications/glimmerthief.desktop")
message(STATUS "Installing: ${entry}")
# Its mode is an installed file's, whatever the template's (a source unpacked
# from git archive's tarball keeps git's group-writable 0664).
configure_file("${GLT_DESKTOP_TEMPLATE}" "${entry}" @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
