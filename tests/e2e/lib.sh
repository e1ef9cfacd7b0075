# SPDX-License-Identifier: GPL-3.0-or-later
# Shared parts of the end-to-end tests, sourced by them (not a test itself):
# a virtual X server, a scratch copy of the program folder, the program started
# in it, its windows and boxes found, screenshots, pixel checks, and failing
# with a clear message and a screenshot.
#
# Use:  source lib.sh; e2e_init EXE SCRATCH; e2e_start_x; (write word files
# into $E2E_DIR); e2e_start_game; ...

# e2e_init EXE SCRATCH: a fresh scratch folder with a copy of the program
# folder in $E2E_DIR; the program's path in $E2E_GAME.
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_init() {
  E2E_EXE=$1
  E2E_SCRATCH=$2
  rm -rf "$E2E_SCRATCH"
  mkdir -p "$E2E_SCRATCH/game"
  cp -a "$(dirname "$E2E_EXE")/." "$E2E_SCRATCH/game/"
  E2E_DIR="$E2E_SCRATCH/game"
  E2E_GAME="$E2E_DIR/$(basename "$E2E_EXE")"
  E2E_PIDS=()
  E2E_GAME_PID=""
  E2E_ARGS=()
  MAIN_WIN=""
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${E2E_UID_LOCK:-}" ]; then rm -f "$E2E_UID_LOCK"; fi
}

# e2e_own_account: sets E2E_UID to an account of this run's own (its group
# has the same number). No passwd or group entry names it, no running process
# has it, and this shell holds a lock on its file in /tmp until it ends (the
# file goes in e2e_cleanup), so
# that runs at the same moment never share it, and nothing else of "our"
# account can signal the game. The blocks of ids and their lock files are the
# ones the core tests claim (tests/support/as_account.h).
e2e_own_account() {
  local first=1500000000 blocks=100000 size=8 start k id lock fd
  start=$(( $$ % blocks ))
  for (( k = 0; k < blocks; k++ )); do
    id=$(( first + ((start + k) % blocks) * size ))
    lock="/tmp/.furba-test-ids-$id.lock"
    [ -L "$lock" ] && continue
    exec {fd}>>"$lock" || continue
    # A lock on a file its owner has removed on its way out is no claim.
    if flock -n "$fd" && [ "$(stat -L -c %d:%i "/proc/$$/fd/$fd")" = "$(stat -c %d:%i "$lock" 2>/dev/null)" ] &&
       ! e2e_ids_taken "$id" "$size"; then
      E2E_UID=$id
      E2E_UID_LOCK=$lock
      return 0
    fi
    exec {fd}>&-
  done
  e2e_fail "no free block of test account ids"
}

# e2e_ids_taken FIRST N: true when a passwd or group entry names one of the
# ids FIRST..FIRST+N-1 or a running process has one of them as a uid.
e2e_ids_taken() {
  local first=$1 n=$2 id
  for (( id = first; id < first + n; id++ )); do
    getent passwd "$id" >/dev/null && return 0
    getent group "$id" >/dev/null && return 0
  done
  { cat /proc/[0-9]*/status 2>/dev/null || true; } |
    awk -v lo="$first" -v hi="$((first + n))" \
      '/^Uid:/ { for (i = 2; i <= 5; i++) if ($i >= lo && $i < hi) found = 1 } END { exit !found }'
}

# Milliseconds since the epoch, for deadlines.
e2e_now() { echo $(( $(date +%s%N) / 1000000 )); }

# e2e_start_x [SCREEN]: Xvfb on a display number it picks itself (free, also
# when other tests start theirs at the same moment); DISPLAY exported.
e2e_start_x() {
  local screen=${1:-1024x768x24} fifo="$E2E_SCRATCH/displayfd" n=""
  rm -f "$fifo"
  mkfifo "$fifo"
  # -noreset: the server would start anew when xdpyinfo leaves, refusing the
  # program if it comes at that moment.
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$fifo" >"$E2E_SCRATCH/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  read -r -t 10 n <"$fifo" || true
  rm -f "$fifo"
  [ -n "$n" ] || { echo "FAIL: Xvfb did not start"; cat "$E2E_SCRATCH/xvfb.log"; exit 1; }
  export DISPLAY=":$n"
  for _ in $(seq 1 250); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.02; done
  xdpyinfo >/dev/null 2>&1 || { echo "FAIL: Xvfb on $DISPLAY does not answer"; cat "$E2E_SCRATCH/xvfb.log"; exit 1; }
  # The Russian letters on keys of their own, before the game reads the map.
  /usr/bin/python3 "$E2E_LIB_DIR/xkeys.py" bind || { echo "FAIL: the Russian letters could not be bound"; exit 1; }
}

# e2e_menu_item WHAT KEY...: opens the menu bar's first menu, presses the keys
# (one at a time), takes a screenshot (menu-WHAT) and runs the item reached.
e2e_menu_item() {
  local what=$1 deadline menu="" w k
  shift
  xdotool key alt
  sleep 0.2
  xdotool key Down
  deadline=$(( $(e2e_now) + 5000 ))
  while [ -z "$menu" ]; do
    for w in $(e2e_windows); do [ "$w" != "$MAIN_WIN" ] && menu=$w; done
    [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the menu for $what did not open"
    sleep 0.02
  done
  for k in "$@"; do xdotool key "$k"; sleep 0.1; done
  echo "screenshot menu-$what: $(e2e_shot "menu-$what")"
  xdotool key Return
}

# e2e_type TEXT: types TEXT where the keyboard is. xdotool's own typing binds
# each Russian letter for one press only, and a busy game loses some of them.
e2e_type() { /usr/bin/python3 "$E2E_LIB_DIR/xkeys.py" type "$1"; }
# e2e_key COMBO...: presses keys by name (alt+Cyrillic_en, Return), as
# xdotool key does, on the keys e2e_start_x bound.
e2e_key() { /usr/bin/python3 "$E2E_LIB_DIR/xkeys.py" key "$@"; }

# e2e_shot NAME: a screenshot of the whole screen; prints its path.
e2e_shot() {
  local path="$E2E_SCRATCH/$1.png"
  import -window root "$path" 2>/dev/null || true
  echo "$path"
}

# e2e_fail MESSAGE: stops the test with the message, a screenshot and the
# program's output.
e2e_fail() {
  local shot
  shot=$(e2e_shot failure)
  echo "FAIL: $*"
  echo "screenshot: $shot"
  if [ -s "$E2E_SCRATCH/furba.log" ]; then echo "--- program output:"; cat "$E2E_SCRATCH/furba.log"; fi
  exit 1
}

# e2e_width_of WIN, e2e_geometry WIN: from xwininfo; the geometry as
# "x y width height" in screen coordinates.
e2e_geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {print x, y, w, h}'
}

# The program's visible windows (its main window, boxes, menus).
e2e_windows() { xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null || true; }

# e2e_shown WIN: WIN is one of the program's visible windows.
e2e_shown() { [[ " $(e2e_windows | tr '\n' ' ') " == *" $1 "* ]]; }

e2e_game_running() { kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# e2e_launch_game: the program started in its folder (as E2E_RUN_AS, if set),
# its output in furba.log, its pid in E2E_GAME_PID.
e2e_launch_game() {
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  unset QT_QPA_PLATFORM
  # shellcheck disable=SC2086  # E2E_RUN_AS: a command line that runs the game as another account
  (cd "$E2E_DIR" && exec ${E2E_RUN_AS:-} "$E2E_GAME" "${E2E_ARGS[@]}") >"$E2E_SCRATCH/furba.log" 2>&1 &
  E2E_GAME_PID=$!
  E2E_PIDS=("$E2E_GAME_PID" "${E2E_PIDS[@]}")
}

# e2e_start_game [ANSWER_BOXES]: starts the program in its folder (with the
# arguments in the array E2E_ARGS, none by default; through the command in
# $E2E_RUN_AS, if set, e.g. one that drops to another account) and waits
# until its main window (the one $E2E_MAIN_WIDTH px wide, default 636) shows; its
# id in MAIN_WIN, its geometry in WIN_X WIN_Y WIN_W WIN_H, the menu bar's
# height in MENU_H, and the time from start to the shown window in
# E2E_STARTUP_MS. With ANSWER_BOXES=1 a box shown before the main window (a
# missing greeting sound) is answered with Enter; otherwise it fails the test.
e2e_start_game() {
  local answer=${1:-0} width=${E2E_MAIN_WIDTH:-636} start shown w ww
  start=$(date +%s%N)
  e2e_launch_game
  MAIN_WIN=""
  for _ in $(seq 1 1000); do
    for w in $(e2e_windows); do
      ww=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
      if [ "$ww" = "$width" ]; then MAIN_WIN=$w; break; fi
      [ "$answer" = 1 ] || e2e_fail "a window $(e2e_geometry "$w" | awk '{print $3 "x" $4}') came, not the main window ($width px wide)"
      echo "answering a box shown at start-up: ${ww} px wide, screenshot $(e2e_shot "startup-box-$w")"
      xdotool windowfocus --sync "$w" key Return || true
    done
    [ -n "$MAIN_WIN" ] && break
    e2e_game_running || e2e_fail "the program ended during start-up"
    sleep 0.01
  done
  [ -n "$MAIN_WIN" ] || e2e_fail "no main window within 10 s"
  shown=$(date +%s%N)
  E2E_STARTUP_MS=$(( (shown - start) / 1000000 ))
  read -r WIN_X WIN_Y WIN_W WIN_H < <(e2e_geometry "$MAIN_WIN")
  MENU_H=$((WIN_H - 441))
}

# e2e_stop_game: ends the program (if it still runs) and waits for it.
e2e_stop_game() {
  kill "$E2E_GAME_PID" 2>/dev/null || true
  wait "$E2E_GAME_PID" 2>/dev/null || true
}

# e2e_client_xy CX CY: screen coordinates of a point of the client area.
e2e_client_xy() { echo "$((WIN_X + $1)) $((WIN_Y + MENU_H + $2))"; }

# e2e_click CX CY: a left click at a point of the client area.
e2e_click() {
  local sx sy
  read -r sx sy < <(e2e_client_xy "$1" "$2")
  xdotool mousemove --sync "$sx" "$sy" click 1
}

# The window that has the keyboard focus (0 or 1: none or the pointer's).
e2e_focus() { xdotool getwindowfocus 2>/dev/null || echo none; }

# e2e_wait_focus WIN WHAT [SECONDS]: the keyboard focus comes to WIN.
e2e_wait_focus() {
  local win=$1 what=$2 limit=${3:-5} deadline
  deadline=$(( $(e2e_now) + limit * 1000 ))
  while [ "$(e2e_focus)" != "$win" ]; do
    if [ "$(e2e_now)" -gt "$deadline" ]; then
      e2e_fail "$what: the keyboard focus is on window $(e2e_focus), not on $win"
    fi
    sleep 0.02
  done
}

# e2e_wait_box WHAT [SECONDS]: waits for a box of the program (a visible
# window of it other than the main window) and for the keyboard focus to go
# to it; its id in BOX, its geometry in BOX_X BOX_Y BOX_W BOX_H.
e2e_wait_box() {
  local what=$1 limit=${2:-10} deadline w
  deadline=$(( $(e2e_now) + limit * 1000 ))
  BOX=""
  while [ -z "$BOX" ]; do
    for w in $(e2e_windows); do
      [ "$w" != "$MAIN_WIN" ] && BOX=$w && break
    done
    [ -n "$BOX" ] && break
    e2e_game_running || e2e_fail "waiting for the box $what: the program ended"
    if [ "$(e2e_now)" -gt "$deadline" ]; then e2e_fail "the box $what did not come"; fi
    sleep 0.02
  done
  read -r BOX_X BOX_Y BOX_W BOX_H < <(e2e_geometry "$BOX")
  e2e_wait_focus "$BOX" "the box $what"
}

# e2e_wait_box_gone WHAT: the box in BOX goes, and the keyboard goes back to
# the main window.
e2e_wait_box_gone() {
  local what=$1 deadline
  deadline=$(( $(e2e_now) + 5000 ))
  while e2e_shown "$BOX"; do
    if [ "$(e2e_now)" -gt "$deadline" ]; then e2e_fail "the box $what did not close"; fi
    sleep 0.02
  done
  e2e_wait_focus "$MAIN_WIN" "after the box $what"
}

# e2e_answer_box WHAT KEY: waits for a box, answers it with a key and waits
# until it has gone.
e2e_answer_box() {
  e2e_wait_box "$1"
  xdotool key "$2"
  e2e_wait_box_gone "$1"
}

# e2e_no_box WHAT: no box came (within a short while).
e2e_no_box() {
  local w
  sleep 0.3
  for w in $(e2e_windows); do
    [ "$w" != "$MAIN_WIN" ] && e2e_fail "$1: a box came ($(e2e_geometry "$w"))"
  done
  return 0
}

# e2e_fraction SHOT CX CY W H EXPR: fraction of the pixels of a region of the
# client area (negative CY: in the menu bar) for which an -fx EXPR holds.
e2e_fraction() {
  local shot=$1 cx=$2 cy=$3 rw=$4 rh=$5 expr=$6
  convert "$shot" -crop "${rw}x${rh}+$((WIN_X + cx))+$((WIN_Y + MENU_H + cy))" +repage \
    -fx "$expr" -format '%[fx:mean]' info:
}

E2E_DARK='(r<0.35 && g<0.35 && b<0.35) ? 1 : 0'
E2E_LIME='(g>0.8 && r<0.3 && b<0.3) ? 1 : 0'
E2E_NOT_WHITE='(r<0.9 || g<0.9 || b<0.9) ? 1 : 0'

# e2e_rows_shown SHOT CX CY W ROWS: how many of the first ROWS entries of a
# list box (its inside at CX,CY, W wide, entries 16 px high) show something.
e2e_rows_shown() {
  local shot=$1 cx=$2 cy=$3 rw=$4 rows=$5 i n=0 f
  for ((i = 0; i < rows; i++)); do
    f=$(e2e_fraction "$shot" "$cx" $((cy + i * 16 + 3)) "$rw" 10 "$E2E_NOT_WHITE")
    if awk -v f="$f" 'BEGIN {exit !(f > 0.01)}'; then n=$((n + 1)); fi
  done
  echo "$n"
}

# e2e_check NAME VALUE MIN MAX: VALUE lies in MIN..MAX, or the test fails.
e2e_check() {
  if awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN {exit !(v >= lo && v <= hi)}'; then
    echo "ok: $1 = $2"
  else
    e2e_fail "$1 = $2, expected $3..$4"
  fi
}

# e2e_cp1251_lines FILE LINE...: writes a word file, Windows-1251, CR LF.
e2e_cp1251_lines() {
  local file=$1
  shift
  : >"$file.utf8"
  local l
  for l in "$@"; do printf '%s\r\n' "$l" >>"$file.utf8"; done
  iconv -f UTF-8 -t CP1251 "$file.utf8" >"$file"
  rm -f "$file.utf8"
}

# e2e_written_file WHAT ACTUAL EXPECTED [SECONDS]: as e2e_same_file, for a file
# the game writes once a dialog has closed: the window is gone from the screen
# before the program's save has run, so it waits (5 s by default) for the
# file to come right before it compares.
e2e_written_file() {
  local deadline
  deadline=$(( $(e2e_now) + ${4:-5} * 1000 ))
  until cmp -s "$2" "$3" || [ "$(e2e_now)" -gt "$deadline" ]; do sleep 0.05; done
  e2e_same_file "$1" "$2" "$3"
}

# e2e_same_file WHAT ACTUAL EXPECTED: byte for byte, or a clear difference.
e2e_same_file() {
  local what=$1 actual=$2 expected=$3
  [ -f "$actual" ] || e2e_fail "$what: $actual was not written"
  if ! cmp -s "$actual" "$expected"; then
    echo "--- expected $what (as UTF-8, CR shown as \\r):"
    iconv -f CP1251 -t UTF-8 "$expected" | sed 's/\r/\\r/'
    echo "--- written:"
    iconv -f CP1251 -t UTF-8 "$actual" | sed 's/\r/\\r/'
    e2e_fail "$what differs from what the game must write"
  fi
  echo "ok: $what byte for byte"
}

# e2e_accessibility_buses: a session bus and the accessibility bus its launcher
# starts, both of this test's own (they end with it), and the program told to
# put itself on them.
e2e_accessibility_buses() {
  local bus_address bus_pid
  mkdir -m 700 "$E2E_SCRATCH/run"
  export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
  { read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
  E2E_PIDS+=("$bus_pid")
  export DBUS_SESSION_BUS_ADDRESS=$bus_address
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_SCRATCH/at-spi.log" 2>&1 &
  E2E_PIDS=("$!" "${E2E_PIDS[@]}")
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export NO_AT_BRIDGE=0
}

# e2e_start_orca: the screen reader Orca, in a home folder of the test's own
# (its default settings, English), writing its debug log to $E2E_ORCA_LOG;
# waits until it has said that it is on. Exit 77 (skipped) when it does not
# start within 30 s. Needs e2e_accessibility_buses first.
e2e_start_orca() {
  local deadline
  export HOME="$E2E_SCRATCH/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  E2E_ORCA_LOG="$E2E_SCRATCH/orca.log"
  LANG=C.UTF-8 LANGUAGE="" LC_ALL=C.UTF-8 /usr/bin/python3 "$E2E_LIB_DIR/orca_run.py" --debug-file="$E2E_ORCA_LOG" \
    >"$E2E_SCRATCH/orca.out" 2>&1 &
  E2E_PIDS=("$!" "${E2E_PIDS[@]}")
  deadline=$(( $(e2e_now) + 30000 ))
  until e2e_orca_lines 0 | grep -q "^Screen reader on"; do
    if [ "$(e2e_now)" -gt "$deadline" ]; then
      echo "SKIP: Orca did not start"
      tail -20 "$E2E_SCRATCH/orca.out" "$E2E_ORCA_LOG" 2>/dev/null || true
      exit 77
    fi
    sleep 0.1
  done
}

# e2e_orca_mark: the length of Orca's log now, for e2e_orca_lines.
e2e_orca_mark() { wc -l <"$E2E_ORCA_LOG"; }

# e2e_orca_lines MARK: what Orca spoke after the log's first MARK lines, one
# utterance a line.
e2e_orca_lines() {
  tail -n +"$(( $1 + 1 ))" "$E2E_ORCA_LOG" 2>/dev/null |
    sed -n "s/^.* - SPEECH OUTPUT: '\\(.*\\)' \\{0,1\\}{.*\$/\\1/p"
}

# e2e_orca_said PATTERN WHAT [MARK] [SECONDS]: Orca speaks an utterance that
# matches the extended regex after MARK (default 0) within SECONDS (5).
e2e_orca_said() {
  local pattern=$1 what=$2 mark=${3:-0} limit=${4:-5} deadline
  deadline=$(( $(e2e_now) + limit * 1000 ))
  until e2e_orca_lines "$mark" | grep -Eq -- "$pattern"; do
    if [ "$(e2e_now)" -gt "$deadline" ]; then
      echo "--- Orca spoke:"; e2e_orca_lines "$mark"
      e2e_fail "Orca did not speak $what (/$pattern/)"
    fi
    sleep 0.05
  done
  echo "ok: Orca spoke $what"
  # A player takes a moment before the next key; Orca still works on what it
  # has just heard.
  sleep 0.3
}

# e2e_orca_never PATTERN WHAT MARK: no utterance after MARK matches.
e2e_orca_never() {
  if e2e_orca_lines "$3" | grep -Eq -- "$1"; then
    echo "--- Orca spoke:"; e2e_orca_lines "$3"
    e2e_fail "Orca spoke $2 (/$1/)"
  fi
  echo "ok: Orca never spoke $2"
}

# e2e_box_text: the text of the box in BOX as OCR reads it (tesseract,
# Russian, the box's picture enlarged), on one line, in BOX_TEXT; printed too.
# A box's own texts cannot be read through AT-SPI for a game run as an account
# without a passwd entry (no bus of its own can run), so it is read as a
# person reads it: on the screen.
e2e_box_text() {
  local shot="$E2E_SCRATCH/box-$BOX.png"
  import -window "$BOX" "$shot" 2>/dev/null || e2e_fail "no picture of the box $BOX"
  convert "$shot" -colorspace Gray -resize 400% "$shot.big.png"
  BOX_TEXT=$(tesseract "$shot.big.png" - -l rus --psm 6 2>/dev/null | tr '\n' ' ' | tr -s ' ')
  echo "box reads: $BOX_TEXT"
}

# e2e_start_game_read_boxes: as e2e_start_game 1, and each box shown before
# the main window is read (e2e_box_text, OCR) before Enter answers it: their texts
# in E2E_START_BOXES, one box a line, and their number in E2E_START_BOX_COUNT.
e2e_start_game_read_boxes() {
  local width=${E2E_MAIN_WIDTH:-636} w ww
  e2e_launch_game
  E2E_START_BOXES=""
  E2E_START_BOX_COUNT=0
  MAIN_WIN=""
  for _ in $(seq 1 2000); do
    for w in $(e2e_windows); do
      ww=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
      if [ "$ww" = "$width" ]; then MAIN_WIN=$w; break; fi
      sleep 0.3
      BOX=$w
      e2e_box_text
      E2E_START_BOXES+="$(echo "$BOX_TEXT" | tr '\n' ' ')"$'\n'
      E2E_START_BOX_COUNT=$((E2E_START_BOX_COUNT + 1))
      echo "a box at start-up, screenshot $(e2e_shot "startup-box-$E2E_START_BOX_COUNT")"
      xdotool windowfocus --sync "$w" key Return || true
      local deadline=$(( $(e2e_now) + 5000 ))
      while e2e_shown "$w"; do
        [ "$(e2e_now)" -gt "$deadline" ] && e2e_fail "the start-up box did not close"
        sleep 0.02
      done
    done
    [ -n "$MAIN_WIN" ] && break
    e2e_game_running || e2e_fail "the program ended during start-up"
    sleep 0.01
  done
  [ -n "$MAIN_WIN" ] || e2e_fail "no main window within 20 s"
  read -r WIN_X WIN_Y WIN_W WIN_H < <(e2e_geometry "$MAIN_WIN")
  MENU_H=$((WIN_H - 441))
}

# e2e_box_says WHAT TEXT: the box now shown reads TEXT (a fixed string)
# somewhere in it; BOX is waited for first.
e2e_box_says() {
  e2e_wait_box "$1"
  sleep 0.3
  e2e_box_text
  grep -qF -- "$2" <<<"$BOX_TEXT" || e2e_fail "the box $1 does not say «$2»"
  echo "ok: the box $1 says «$2»"
}
