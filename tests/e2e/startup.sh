#!/usr/bin/env bash
# Starts the real program in a scratch copy of its program folder on a virtual
# X server, waits for its window, takes a screenshot and checks that the window
# draws: its size, the menu bar's text and the reference word on the lime bar.
# Prints the time from start to the shown window.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail

exe=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/game"
cp -a "$(dirname "$exe")/." "$scratch/game/"
game="$scratch/game/$(basename "$exe")"
shot="$scratch/startup.png"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# A virtual screen on a free display number.
display=""
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.02; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset QT_QPA_PLATFORM
start=$(date +%s%N)
"$game" >"$scratch/furba.log" 2>&1 &
game_pid=$!
pids=("$game_pid" "${pids[@]}")

# The main window is the one of the program's windows that is 636 wide; a box
# shown before it (a missing greeting sound) is answered with Enter.
win=""
for _ in $(seq 1 1000); do
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null || true); do
    width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
    if [ "$width" = 636 ]; then win=$w; break; fi
    echo "answering a box shown at start-up: $(xwininfo -id "$w" | awk '/Width:|Height:/ {printf "%s ", $2}')"
    xdotool windowfocus --sync "$w" key Return || true
  done
  [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || { echo "the program ended"; cat "$scratch/furba.log"; exit 1; }
  sleep 0.01
done
[ -n "$win" ] || { echo "no main window"; cat "$scratch/furba.log"; exit 1; }
shown=$(date +%s%N)
echo "start-up to shown window: $(( (shown - start) / 1000000 )) ms"

sleep 1  # let it paint
import -window root "$shot"
read -r x y w h < <(xwininfo -id "$win" |
  awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
menu=$((h - 441))
echo "window at $x,$y size ${w}x${h}, menu bar $menu px; screenshot $shot"
fail=0
[ "$w" = 636 ] || { echo "FAIL: width $w"; fail=1; }
if [ "$menu" -lt 12 ] || [ "$menu" -gt 40 ]; then echo "FAIL: menu bar height $menu"; fail=1; fi

# Fraction of pixels in a region (left top width height, client coordinates;
# negative top = menu bar) that satisfy an -fx expression.
fraction() {
  local l=$1 t=$2 rw=$3 rh=$4 expr=$5
  convert "$shot" -crop "${rw}x${rh}+$((x + l))+$((y + menu + t))" +repage -fx "$expr" -format '%[fx:mean]' info:
}
check() {  # name value min max
  if awk -v v="$2" -v lo="$3" -v hi="$4" 'BEGIN {exit !(v >= lo && v <= hi)}'; then
    echo "ok: $1 = $2"
  else
    echo "FAIL: $1 = $2, expected $3..$4"; fail=1
  fi
}
dark='(r<0.35 && g<0.35 && b<0.35) ? 1 : 0'
lime='(g>0.8 && r<0.3 && b<0.3) ? 1 : 0'
check "lime in Label1" "$(fraction 224 8 305 25 "$lime")" 0.5 1
check "dark text in Label1" "$(fraction 224 8 305 25 "$dark")" 0.01 0.5
check "dark text in the menu bar" "$(fraction 0 "-$menu" 320 "$menu" "$dark")" 0.01 0.5
check "text on BitBtn1" "$(convert "$shot" -crop "281x33+$((x + 344))+$((y + menu + 392))" +repage \
  -colorspace Gray -format '%[fx:standard_deviation]' info:)" 0.02 1

kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
exit $fail
