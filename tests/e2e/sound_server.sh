#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's sound as the desktop sees it, through the real program (on Qt's
# offscreen platform: no screen is needed):
# - on a sound server (PipeWire's pulse server or PulseAudio, whichever is
#   installed: an instance of the test's own, with a null sink) the game's
#   stream is named «Фурба», application and stream, in the server's list of
#   streams (what the desktop's volume mixer shows), with the icon furba and
#   the role game, and the game writes nothing to standard error;
# - with no sound device (ALSA told to use a card that is not there), standard
#   error holds the game's own line alone, none of ALSA's.
# Skipped (exit status 77) only when neither server can start at all.
# Arguments: the furba executable, a scratch folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
d=$E2E_DIR
# A runtime folder of the test's own (a short path: the socket's name must fit).
runtime=$(mktemp -d /tmp/furba-sound-XXXXXX)
chmod 700 "$runtime"
mkdir -m 700 "$runtime/home" "$runtime/run"
trap 'e2e_cleanup; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime/run QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY SDL_AUDIODRIVER

# game NAME [VAR=VALUE...]: the game in its folder, its output in
# $E2E_SCRATCH/NAME.err; its process in E2E_GAME_PID.
game() {
  local name=$1
  shift
  (cd "$d" && exec env "$@" "$E2E_GAME") >"$E2E_SCRATCH/$name.out" 2>"$E2E_SCRATCH/$name.err" </dev/null &
  E2E_GAME_PID=$!
  E2E_PIDS=("$E2E_GAME_PID" "${E2E_PIDS[@]}")
}

# ---- no sound device ----
game nodevice SDL_AUDIODRIVER=alsa ALSA_CARD=furba-no-such-card
sleep 2
e2e_game_running || e2e_fail "no sound device: the game ended: $(cat "$E2E_SCRATCH/nodevice.err")"
e2e_stop_game
lines=$(wc -l <"$E2E_SCRATCH/nodevice.err")
[ "$lines" = 1 ] || e2e_fail "no sound device: standard error is not one line: $(cat "$E2E_SCRATCH/nodevice.err")"
grep -q '^furba: no sound device' "$E2E_SCRATCH/nodevice.err" ||
  e2e_fail "no sound device: standard error: $(cat "$E2E_SCRATCH/nodevice.err")"
echo "ok: no sound device: one line, the game's: $(cat "$E2E_SCRATCH/nodevice.err")"

# ---- a sound server ----
# The PulseAudio-compatible server the machine has: PipeWire's pipewire-pulse
# (with pipewire and its session manager, wireplumber) or PulseAudio. Each is
# a private instance in $runtime, cut off from the desktop's session bus, with
# a null sink and no device of its own: the desktop's sound stays untouched.
if ! command -v pactl >/dev/null; then
  echo "SKIP: pactl (pulseaudio-utils) is not installed"
  exit 77
fi
socket=$runtime/run/pulse/native
export PULSE_SERVER=unix:$socket
export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/no-bus
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PULSE_RUNTIME_PATH

# server_answers PID...: true once pactl reaches the server (within 10 s),
# false as soon as one of the processes PID ends or the time is up.
server_answers() {
  local deadline=$(( $(e2e_now) + 10000 )) p
  until pactl info >/dev/null 2>&1; do
    for p in "$@"; do kill -0 "$p" 2>/dev/null || return 1; done
    [ "$(e2e_now)" -le "$deadline" ] || return 1
    sleep 0.05
  done
}

# stop_server PID...: ends a server that did not start.
stop_server() {
  local p
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}

start_pulseaudio() {
  command -v pulseaudio >/dev/null || { echo "(PulseAudio is not installed)"; return 1; }
  mkdir -p "$runtime/run/pulse"
  HOME=$runtime/home pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --log-target=stderr -L "module-null-sink sink_name=furba_null" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >"$E2E_SCRATCH/pulseaudio.log" 2>&1 </dev/null &
  local pa=$!
  E2E_PIDS+=("$pa")
  server_answers "$pa" && return 0
  echo "(PulseAudio does not start:)"
  cat "$E2E_SCRATCH/pulseaudio.log"
  stop_server "$pa"
  return 1
}

start_pipewire() {
  local c
  for c in pipewire pipewire-pulse wireplumber; do
    command -v $c >/dev/null || { echo "($c is not installed)"; return 1; }
  done
  # The session manager without its device monitors: no card, camera or
  # Bluetooth device of the machine is opened (the null sink is the only one).
  local lua=$runtime/config/wireplumber
  mkdir -p "$lua/main.lua.d" "$lua/bluetooth.lua.d"
  # (Read after the monitors' own files, before 90-enable-all.lua starts them.)
  printf '%s\n' 'if alsa_monitor then alsa_monitor.enable = function() end end' \
    'if v4l2_monitor then v4l2_monitor.enable = function() end end' \
    'if libcamera_monitor then libcamera_monitor.enable = function() end end' >"$lua/main.lua.d/80-furba-test.lua"
  printf '%s\n' 'if bluez_monitor then bluez_monitor.enable = function() end end' \
    >"$lua/bluetooth.lua.d/80-furba-test.lua"
  local env=(env HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/config")
  "${env[@]}" pipewire >"$E2E_SCRATCH/pipewire.log" 2>&1 </dev/null &
  local pw=$!
  E2E_PIDS+=("$pw")
  local deadline=$(( $(e2e_now) + 10000 ))
  until [ -S "$runtime/run/pipewire-0" ]; do
    if ! kill -0 "$pw" 2>/dev/null || [ "$(e2e_now)" -gt "$deadline" ]; then
      echo "(PipeWire does not start:)"
      cat "$E2E_SCRATCH/pipewire.log"
      stop_server "$pw"
      return 1
    fi
    sleep 0.05
  done
  "${env[@]}" wireplumber >"$E2E_SCRATCH/wireplumber.log" 2>&1 </dev/null &
  local wp=$!
  "${env[@]}" pipewire-pulse >"$E2E_SCRATCH/pipewire-pulse.log" 2>&1 </dev/null &
  local pp=$!
  E2E_PIDS+=("$wp" "$pp")
  if server_answers "$pw" "$wp" "$pp" &&
    pactl load-module module-null-sink sink_name=furba_null >/dev/null 2>"$E2E_SCRATCH/null-sink.err"; then
    # The session manager makes the null sink the default one.
    deadline=$(( $(e2e_now) + 10000 ))
    until [ "$(pactl get-default-sink 2>/dev/null)" = furba_null ]; do
      [ "$(e2e_now)" -le "$deadline" ] || break
      sleep 0.05
    done
    [ "$(pactl get-default-sink 2>/dev/null)" = furba_null ] && return 0
    echo "(the null sink is not the default one: $(pactl get-default-sink 2>&1))"
  fi
  echo "(PipeWire's pulse server does not start:)"
  cat "$E2E_SCRATCH/pipewire.log" "$E2E_SCRATCH/wireplumber.log" "$E2E_SCRATCH/pipewire-pulse.log" \
    "$E2E_SCRATCH/null-sink.err" 2>/dev/null || true
  stop_server "$pp" "$wp" "$pw"
  return 1
}

server=""
for candidate in pipewire pulseaudio; do
  if start_$candidate; then
    server=$candidate
    break
  fi
done
if [ -z "$server" ]; then
  echo "SKIP: neither PipeWire's pulse server nor PulseAudio can start"
  exit 77
fi
echo "ok: the sound server runs on $socket: $(pactl info | sed -n 's/^Server Name: //p')"

game server SDL_AUDIODRIVER=pulseaudio
deadline=$(( $(e2e_now) + 15000 ))
until pactl list sink-inputs | grep -q 'application.name = '; do
  e2e_game_running || e2e_fail "on the sound server: the game ended: $(cat "$E2E_SCRATCH/server.err")"
  [ "$(e2e_now)" -le "$deadline" ] || e2e_fail "on the sound server: no stream of the game within 15 s"
  sleep 0.05
done
pactl list sink-inputs >"$E2E_SCRATCH/sink-inputs.txt"
e2e_stop_game
for property in application.name media.name; do
  value=$(sed -n "s/^[[:space:]]*$property = \"\(.*\)\"$/\1/p" "$E2E_SCRATCH/sink-inputs.txt")
  [ "$value" = "Фурба" ] || e2e_fail "the stream's $property is \"$value\": $(cat "$E2E_SCRATCH/sink-inputs.txt")"
  echo "ok: the stream's $property: $value"
done
# The mixer's icon and the kind of sound, which SDL has no hint for.
for pair in application.icon_name=furba media.role=game; do
  value=$(sed -n "s/^[[:space:]]*${pair%%=*} = \"\(.*\)\"$/\1/p" "$E2E_SCRATCH/sink-inputs.txt")
  [ "$value" = "${pair#*=}" ] || e2e_fail "the stream's ${pair%%=*} is \"$value\", not ${pair#*=}"
done
echo "ok: the stream's icon is furba, its role game"
[ ! -s "$E2E_SCRATCH/server.err" ] || e2e_fail "on the sound server: standard error: $(cat "$E2E_SCRATCH/server.err")"
echo "ok: on the sound server, nothing on standard error"
