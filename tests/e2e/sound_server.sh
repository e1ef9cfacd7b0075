#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game's sound as the desktop sees it, through the real program (on Qt's
# offscreen platform: no screen is needed):
# - on a sound server (a PulseAudio of the test's own, with a null sink) the
#   game's stream is named «Фурба», application and stream, in the server's
#   list of streams (what the desktop's volume mixer shows), with the icon
#   furba and the role game, and the game
#   writes nothing to standard error;
# - with no sound device (ALSA told to use a card that is not there), standard
#   error holds the game's own line alone, none of ALSA's.
# Skipped (exit status 77) only when PulseAudio cannot start at all.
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
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "SKIP: pulseaudio or pactl is not installed"
  exit 77
fi
socket=$runtime/native
HOME=$runtime/home pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
  --log-target=stderr -L "module-null-sink sink_name=furba_null" \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >"$E2E_SCRATCH/pulseaudio.log" 2>&1 </dev/null &
E2E_PIDS+=($!)
pa_pid=$!
export PULSE_SERVER=unix:$socket
deadline=$(( $(e2e_now) + 10000 ))
until pactl info >/dev/null 2>&1; do
  if ! kill -0 "$pa_pid" 2>/dev/null || [ "$(e2e_now)" -gt "$deadline" ]; then
    echo "SKIP: PulseAudio does not start:"
    cat "$E2E_SCRATCH/pulseaudio.log"
    exit 77
  fi
  sleep 0.05
done
echo "ok: PulseAudio runs on $socket"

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
