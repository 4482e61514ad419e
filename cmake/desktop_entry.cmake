# Run at install time: writes the desktop entry with the absolute path of the
# glimmerthief command under the prefix chosen then (cmake --install --prefix).
set(command "${CMAKE_INSTALL_PREFIX}/${GLT_INSTALL_COMMAND_DIR}/glimmerthief")
# A desktop entry's Exec quotes the path; inside the quotes \ " ` $ take a
# backslash, and backslashes are doubled once more as in any entry value.
string(REPLACE "\\" "\\\\\\\\" command "${command}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" command "${command}")
endforeach()
string(REPLACE "%" "%%" command "${command}")
set(GLT_DESKTOP_EXEC "\"${command}\"")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${GLT_INSTALL_DATADIR}/applications/glimmerthief.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${GLT_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
