# The installed game: `cmake --install` of the build into a fresh prefix puts the binary, the
# content, the desktop entry and the icons in their standard places, and the installed binary,
# started from an unrelated folder, finds its content there, reaches the main menu headless and
# keeps its data in the player's data directory, never under the prefix.
#   cmake -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR WORK_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "install test: ${var} is not set")
  endif()
endforeach()
set(prefix "${WORK_DIR}/prefix")
set(elsewhere "${WORK_DIR}/elsewhere")
set(data_home "${WORK_DIR}/data-home")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${elsewhere}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install test: cmake --install failed (${rc}):\n${out}")
endif()

set(game "${prefix}/bin/ridgeblade")
foreach(file bin/ridgeblade share/ridgeblade/content/config.json
             share/ridgeblade/content/scenes/build.json
             share/ridgeblade/content-generated/audio/sounds.txt
             share/applications/ridgeblade.desktop)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "install test: ${file} is not installed under the prefix")
  endif()
endforeach()

# The desktop entry starts this binary and names the installed icon.
file(STRINGS "${prefix}/share/applications/ridgeblade.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=\"${game}\"" "TryExec=${game}"
             "Icon=ridgeblade")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "install test: the desktop entry lacks the line '${line}':\n${entry}")
  endif()
endforeach()
# Each icon is a PNG of its folder's size (the IHDR width and height follow the signature).
foreach(size 16 32 48 64 128 256)
  set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/ridgeblade.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "install test: no ${size}x${size} icon at ${icon}")
  endif()
  file(READ "${icon}" head LIMIT 24 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 hex_size)
  string(LENGTH "${hex_size}" digits)
  math(EXPR zeros "8 - ${digits}")
  string(REPEAT "0" ${zeros} pad)
  set(dimension "${pad}${hex_size}")
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${dimension}${dimension}")
    message(FATAL_ERROR "install test: ${icon} is no ${size}x${size} PNG (starts ${head})")
  endif()
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES true "${prefix}/*")

# The content it checks is the installed one, wherever it is started from.
execute_process(COMMAND "${game}" validate WORKING_DIRECTORY "${elsewhere}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "validate: content in ${prefix}/share/ridgeblade/content\n" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "install test: the installed validate (exit ${rc}) did not check the "
                      "installed content:\n${out}")
endif()

# A player's first start: the loading scene, the title card, the main menu.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${data_home}" "HOME=${WORK_DIR}/home"
          "${game}" --headless --frames 300 --seed 1
  WORKING_DIRECTORY "${elsewhere}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install test: the installed game exited with ${rc}:\n${out}")
endif()
if(NOT out MATCHES "scene 'mainMenu' loaded.*main menu: gold 20" OR out MATCHES "\\[error\\]")
  message(FATAL_ERROR "install test: the installed game did not reach the main menu cleanly:\n"
                      "${out}")
endif()
if(NOT EXISTS "${data_home}/ridgeblade/settings.sqlite3")
  message(FATAL_ERROR "install test: no settings store in the data directory "
                      "${data_home}/ridgeblade:\n${out}")
endif()
file(GLOB_RECURSE after LIST_DIRECTORIES true "${prefix}/*")
if(NOT after STREQUAL installed)
  list(REMOVE_ITEM after ${installed})
  message(FATAL_ERROR "install test: the game wrote under the install prefix: ${after}")
endif()
file(GLOB leftovers "${elsewhere}/*")
if(leftovers)
  message(FATAL_ERROR "install test: the game wrote into its working folder: ${leftovers}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
