# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs
# them: the modes a Debian package has, whatever the umask of the checkout and
# of the build (folders and executables 0755, every other file 0644), as
# dh_fixperms gives them, so that two builds give the same package.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  if(NOT IS_DIRECTORY "${stage}")
    message(FATAL_ERROR "PackagePermissions.cmake: no staging folder \"${stage}\"")
  endif()
  foreach(kind "-type;d;-exec;chmod;0755" "-type;f;-perm;/111;-exec;chmod;0755" "-type;f;!;-perm;/111;-exec;chmod;0644")
    execute_process(COMMAND find "${stage}" ${kind} {} + COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  return()
endif()

# Run again after packing (CPACK_POST_BUILD_SCRIPTS, with the packages in
# CPACK_PACKAGE_FILES): CPack gives each member of the .deb's ar archive the
# mode its file had, the umask's; each member's header gets 0644, as dpkg-deb
# writes it. A header: name 16, time 12, owner 6, group 6, mode 8, size 10,
# "`\n"; each member's data follows, padded to an even length.
set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_file}" "100644  ")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${deb}" size)
  file(READ "${deb}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "PackagePermissions.cmake: ${deb} is not an ar archive")
  endif()
  set(at 8)
  while(at LESS size)
    file(READ "${deb}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$" OR NOT header MATCHES "`\n$")
      message(FATAL_ERROR "PackagePermissions.cmake: ${deb}: no member header at byte ${at}")
    endif()
    math(EXPR mode_at "${at} + 40")
    execute_process(COMMAND dd "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
                    INPUT_FILE "${mode_file}" COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_file}")
