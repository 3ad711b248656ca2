# Run by `cmake --install`: writes the desktop entry from ridgeblade.desktop.in, starting the
# installed binary by its full path (known only now: --prefix may differ from the configured
# prefix). Set before this runs: RIDGE_DESKTOP_TEMPLATE, RIDGE_DESKTOP_BIN_DIR and
# RIDGE_DESKTOP_DIR (relative to the prefix unless absolute).
foreach(var RIDGE_DESKTOP_BIN_DIR RIDGE_DESKTOP_DIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
set(RIDGE_INSTALLED_BINARY "${RIDGE_DESKTOP_BIN_DIR}/ridgeblade")
# Exec takes the program quoted, with ", `, $ and \ escaped by a backslash; then, as in every
# value of the file, each backslash is written twice.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${RIDGE_INSTALLED_BINARY}")
string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
string(REPLACE "\\" "\\\\" RIDGE_INSTALLED_BINARY_VALUE "${RIDGE_INSTALLED_BINARY}")
set(RIDGE_INSTALLED_EXEC "${exec}")
set(entry "$ENV{DESTDIR}${RIDGE_DESKTOP_DIR}/ridgeblade.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${RIDGE_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
