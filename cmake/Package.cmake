# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `make package` (CPack's DEB generator) from the
# same install rules as `make install`, with the prefix /usr: the program
# folder /usr/lib/furba, the launcher /usr/games/furba, the desktop entry, the
# icons and the metainfo. Its Depends come from the binaries (dpkg-shlibdeps);
# only what the binaries load at run time by name is added by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME furba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian word game against the clock and the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "From the letters of a long reference word the player composes simpler\n"
    "words against the clock, while the program composes its own list from\n"
    "its dictionary. At the end the lists are compared with a teasing verdict,\n"
    "and the program learns the player's words. The game is in Russian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "${FURBA_PACKAGE_MAINTAINER}")
# The install runs with DESTDIR into CPack's staging folder, so the launcher
# and the desktop entry name /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, and the music's synthesiser
# its General MIDI SoundFont (whichever of the two is there), so shlibdeps
# cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, timgm6mb-soundfont | fluid-soundfont-gm")
# Qt's Wayland plugin for a Wayland desktop, the beeps' sound theme and Qt's
# Russian texts for the standard buttons; without them the game plays on (in
# XWayland, silent where the beeps would sound, with the buttons' English texts).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, sound-theme-freedesktop, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The modes of the files and of the archive's members do not depend on the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagePermissions.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagePermissions.cmake)
# Two packages of one commit are the same bytes: cpack, which reads this file
# when it runs, packs every file with the release's time.
if(FURBA_SOURCE_DATE_EPOCH)
  set(FURBA_CPACK_OPTIONS ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
  file(WRITE ${FURBA_CPACK_OPTIONS} "set(ENV{SOURCE_DATE_EPOCH} ${FURBA_SOURCE_DATE_EPOCH})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${FURBA_CPACK_OPTIONS})
endif()
include(CPack)
