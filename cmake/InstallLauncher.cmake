# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, with the prefix and DESTDIR this install was given: the
# launchers (links to the game and to furba-passwd, which find the program
# folder through the link) and the desktop entry that starts the game.
# Under /usr the launchers go to /usr/games, where Debian keeps games;
# elsewhere to PREFIX/bin.
# In: FURBA_INSTALL_DIR, FURBA_BINDIR, FURBA_DATADIR (relative to the prefix),
# FURBA_DESKTOP_IN.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(launcher_dir games)
else()
  set(launcher_dir ${FURBA_BINDIR})
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(MAKE_DIRECTORY "${root}/${launcher_dir}")
foreach(program furba furba-passwd)
  file(RELATIVE_PATH target "${CMAKE_INSTALL_PREFIX}/${launcher_dir}" "${CMAKE_INSTALL_PREFIX}/${FURBA_INSTALL_DIR}/${program}")
  message(STATUS "Installing: ${root}/${launcher_dir}/${program} -> ${target}")
  file(CREATE_LINK "${target}" "${root}/${launcher_dir}/${program}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/${launcher_dir}/${program}")
endforeach()

# Exec's value as desktop environments read it: a path with a
# blank or another reserved character is quoted, with " ` $ \ escaped inside
# the quotes; then the value's own escapes (\\ for \) and %% for %.
set(launcher "${CMAKE_INSTALL_PREFIX}/${launcher_dir}/furba")
set(quote OFF)
foreach(c " " "\t" "\n" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "(" ")" "`" "[" "]")
  string(FIND "${launcher}" "${c}" at)
  if(NOT at EQUAL -1)
    set(quote ON)
  endif()
endforeach()
if(quote)
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" launcher "${launcher}")
  endforeach()
  set(launcher "\"${launcher}\"")
endif()
string(REPLACE "\\" "\\\\" launcher "${launcher}")
string(REPLACE "%" "%%" FURBA_LAUNCHER "${launcher}")
set(desktop "${root}/${FURBA_DATADIR}/applications/furba.desktop")
message(STATUS "Installing: ${desktop}")
configure_file("${FURBA_DESKTOP_IN}" "${desktop}" @ONLY)
file(CHMOD "${desktop}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")
