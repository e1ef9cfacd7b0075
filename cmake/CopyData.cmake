# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the default data into the program folder, with the list of the word
# files the build ships (furba-shipped.list: SHA-256, two blanks, the name).
# In a build or a per-user install, word files (*.txt) are copied only when
# the folder has none of that name, whatever its letter case: they hold what
# the player and the program have learnt. A shared install (SHARED) keeps no
# player's words there: its word files are always the shipped ones.
file(MAKE_DIRECTORY ${DST})
file(GLOB existing RELATIVE ${DST} ${DST}/*)
set(existing_lower "")
foreach(f IN LISTS existing)
  string(TOLOWER "${f}" l)
  list(APPEND existing_lower "${l}")
endforeach()
file(GLOB files RELATIVE ${SRC} ${SRC}/*)
list(SORT files)
set(shipped "")
foreach(f IN LISTS files)
  if(IS_DIRECTORY ${SRC}/${f})
    continue()
  endif()
  string(TOLOWER "${f}" l)
  if(f MATCHES "^(ListWord|Library|LWP[1-9][0-9]*)\\.txt$")
    file(SHA256 ${SRC}/${f} digest)
    string(APPEND shipped "${digest}  ${f}\n")
  endif()
  list(FIND existing_lower "${l}" idx)
  if(f MATCHES "\\.txt$" AND NOT SHARED AND NOT idx EQUAL -1)
    continue()
  endif()
  file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
# Written only when it changes, so a rebuild leaves it as it was.
set(list_file ${DST}/furba-shipped.list)
set(old "")
if(EXISTS ${list_file})
  file(READ ${list_file} old)
endif()
if(NOT old STREQUAL shipped)
  file(WRITE ${list_file} "${shipped}")
endif()
