#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a scratch copy of its program folder on a virtual
# X server, waits for its window, takes a screenshot and checks that the window
# draws: its size, the menu bar's text and the reference word on the lime bar.
# Prints the time from start to the shown window.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
e2e_start_x
# A box shown before the main window (a missing greeting sound) is answered.
e2e_start_game 1
echo "start-up to shown window: $E2E_STARTUP_MS ms"

sleep 1  # let it paint
shot=$(e2e_shot startup)
echo "window at $WIN_X,$WIN_Y size ${WIN_W}x${WIN_H}, menu bar $MENU_H px; screenshot $shot"
[ "$WIN_W" = 636 ] || e2e_fail "width $WIN_W"
e2e_check "menu bar height" "$MENU_H" 12 40
e2e_check "lime in Label1" "$(e2e_fraction "$shot" 224 8 305 25 "$E2E_LIME")" 0.5 1
e2e_check "dark text in Label1" "$(e2e_fraction "$shot" 224 8 305 25 "$E2E_DARK")" 0.01 0.5
e2e_check "dark text in the menu bar" "$(e2e_fraction "$shot" 0 "-$MENU_H" 320 "$MENU_H" "$E2E_DARK")" 0.01 0.5
e2e_check "text on BitBtn1" "$(convert "$shot" -crop "281x33+$((WIN_X + 344))+$((WIN_Y + MENU_H + 392))" +repage \
  -colorspace Gray -format '%[fx:standard_deviation]' info:)" 0.02 1
