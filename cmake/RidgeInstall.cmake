# The installed layout: `cmake --install <build> --prefix <dir>` puts the game in the standard
# folders under the prefix (the rules are in app/CMakeLists.txt):
#   bin/ridgeblade                                      the game
#   share/ridgeblade/content/, content-generated/       its read-only files
#   share/applications/ridgeblade.desktop               the desktop entry
#   share/icons/hicolor/<n>x<n>/apps/ridgeblade.png     its icon, drawn by tools/gen_icon.py
# The game finds share/ridgeblade from its own folder by the relative path below, so an installed
# tree still works when it is moved. Progress, options and logs never go under the prefix: they
# stay in the player's data directory.
include(GNUInstallDirs)
set(RIDGE_INSTALL_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/ridgeblade")
file(RELATIVE_PATH RIDGE_SHARE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/ridgeblade")
