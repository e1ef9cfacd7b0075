# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time, with the prefix and DESTDIR this install was given:
# the default data and the list of shipped files into the program folder, and
# the mark of an install shared by every account.
# In: FURBA_SHARED (AUTO, ON or OFF), FURBA_INSTALL_DIR (relative to the
# prefix), FURBA_DATA_SRC.
#
# AUTO: an install under the installing account's home is that account's own
# (the program folder keeps its word files); any other prefix (/usr, /usr/local,
# /opt/...) is shared: every account, root too, keeps its files in
# $XDG_DATA_HOME/furba.
set(shared ${FURBA_SHARED})
if(shared STREQUAL "AUTO")
  set(shared ON)
  set(home "$ENV{HOME}")
  if(home MATCHES "^/." AND CMAKE_INSTALL_PREFIX MATCHES "^/")
    cmake_path(IS_PREFIX home "${CMAKE_INSTALL_PREFIX}" NORMALIZE under_home)
    if(under_home)
      set(shared OFF)
    endif()
  endif()
endif()
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${FURBA_INSTALL_DIR}")
message(STATUS "Installing: ${dir} (data; shared by every account: ${shared})")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${FURBA_DATA_SRC} -DDST=${dir} -DSHARED=${shared}
                        -P ${CMAKE_CURRENT_LIST_DIR}/CopyData.cmake COMMAND_ERROR_IS_FATAL ANY)
set(mark "${dir}/furba-shared-install")
if(shared)
  file(WRITE "${mark}" "This installation is shared by every account: each keeps its word files\n"
                       "and its password in $XDG_DATA_HOME/furba (by default ~/.local/share/furba).\n")
  file(CHMOD "${mark}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
else()
  file(REMOVE "${mark}")
endif()
