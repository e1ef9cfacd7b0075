#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/install-deps against a fake package manager (fake-apt/: dpkg-query,
# apt-get, apt-cache and sudo that record what they are asked), for each
# case of a table: the set (run or test), what the machine has, and what
# must be asked for or not. Checked every time: the install command carries
# --no-install-recommends and --no-remove, names each package once and only
# missing ones, and comes after apt-get update. A conflict makes apt refuse:
# the script ends non-zero, names the packages, and nothing is removed.
# Arguments: the source folder, a scratch folder.
set -euo pipefail
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
script=$src/scripts/install-deps
fake=$src/tests/setup/fake-apt

failures=0
fail() {
  echo "FAIL: $case_name: $*"
  failures=$((failures + 1))
}

# What builds and runs the game, and the test tools, as this test knows them.
RUN_TOOLS=(g++ cmake make pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-wayland libgl-dev
  fonts-dejavu-core libsdl2-dev libsdl2-mixer-dev libasound2-dev timgm6mb-soundfont
  sound-theme-freedesktop libsodium-dev libxxhash-dev qt6-translations-l10n libjack-jackd2-dev)
TEST_TOOLS=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick evilwm weston
  clang clang-tidy clang-format tesseract-ocr tesseract-ocr-rus sox at-spi2-core dpkg-dev
  desktop-file-utils appstream orca pulseaudio-utils jq)

# run_case NAME SET INSTALLED...: runs the script for SET on a machine that
# has INSTALLED (and the pairs in $conflicts and $dependents), with the fake
# package manager first on PATH. Leaves the status in $status, the output in
# $out, the install command's names in $asked (one a line) and the command
# itself in $install.
run_case() {
  case_name=$1
  local set=$2
  shift 2
  local dir=$scratch/$case_name
  mkdir -p "$dir"
  export FAKE_APT=$dir
  printf '%s\n' "$@" >"$dir/installed"
  printf '%s' "$conflicts" >"$dir/conflicts"
  printf '%s' "$dependents" >"$dir/dependents"
  cp "$scratch/unknown" "$dir/unknown"
  cp "$scratch/pulls" "$dir/pulls"
  : >"$dir/calls"
  cp "$dir/installed" "$dir/installed.before"
  status=0
  out=$(PATH=$fake:$PATH bash "$script" "$set" 2>&1) || status=$?
  install=$(grep '^apt-get install' "$dir/calls" || true)
  local words
  read -ra words <<<"$install"
  asked=$(printf '%s\n' "${words[@]:2}" | grep -v '^-' || true)
  # The same checks for every case that installs.
  if [ -n "$install" ]; then
    [[ " $install " == *" --no-remove "* ]] || fail "no --no-remove: $install"
    [[ " $install " == *" --no-install-recommends "* ]] || fail "no --no-install-recommends: $install"
    [ "$(grep -n '^apt-get' "$dir/calls" | head -1 | cut -d: -f2-)" = "apt-get update -qq" ] ||
      fail "apt-get update does not come first: $(cat "$dir/calls")"
    local twice
    twice=$(sort <<<"$asked" | uniq -d)
    [ -z "$twice" ] || fail "asked for more than once: $twice"
    local p
    for p in "$@"; do
      ! grep -qxF -- "$p" <<<"$asked" || fail "asked for $p, which is installed"
    done
  fi
}

asks() {
  local p
  for p in "$@"; do grep -qxF -- "$p" <<<"$asked" || fail "does not ask for $p: $install"; done
}
asks_not() {
  local p
  for p in "$@"; do ! grep -qxF -- "$p" <<<"$asked" || fail "asks for $p: $install"; done
}
succeeds() {
  [ "$status" = 0 ] || fail "status $status: $out"
}

conflicts=""
dependents=""
: >"$scratch/unknown"
: >"$scratch/pulls"

# name                  set   installed
run_case run_bare       run
succeeds; asks "${RUN_TOOLS[@]}"; asks_not "${TEST_TOOLS[@]}" pulseaudio
run_case test_bare      test
succeeds; asks "${RUN_TOOLS[@]}" "${TEST_TOOLS[@]}" pulseaudio
run_case test_pipewire  test  pipewire pipewire-pulse wireplumber
succeeds; asks "${TEST_TOOLS[@]}"; asks_not pulseaudio pipewire-pulse
run_case test_pulse     test  pulseaudio
succeeds; asks pulseaudio-utils; asks_not pipewire-pulse
# JACK1's library (which conflicts with JACK2's) kept where the machine has it.
run_case run_jack1      run   libjack0
succeeds; asks libsdl2-mixer-dev; asks_not libjack-jackd2-dev
run_case run_some       run   g++ cmake qt6-base-dev libsodium-dev
succeeds; asks make libsdl2-mixer-dev
run_case test_some      test  g++ xvfb weston clang orca
succeeds; asks cmake googletest

# Everything present: no apt-get at all, and not a word.
run_case run_complete   run   "${RUN_TOOLS[@]}" libqt6svg6
succeeds
[ -z "$out" ] || fail "prints: $out"
! grep -q '^apt-get' "$FAKE_APT/calls" || fail "calls apt-get: $(cat "$FAKE_APT/calls")"
run_case test_complete  test  "${RUN_TOOLS[@]}" libqt6svg6 "${TEST_TOOLS[@]}" xauth x11-apps x11-utils \
  xfonts-base python3-pyatspi dbus-x11 python3-xlib libclang-rt-14-dev pipewire-pulse
succeeds
[ -z "$out" ] || fail "prints: $out"
! grep -q '^apt-get' "$FAKE_APT/calls" || fail "calls apt-get: $(cat "$FAKE_APT/calls")"
# A conflict: ImageMagick (a test tool) and GraphicsMagick's compatibility
# package, which a desktop that depends on it would lose too. apt refuses;
# the script says so, names both and what depends on them, and fails.
conflicts="graphicsmagick-imagemagick-compat imagemagick
"
dependents="graphicsmagick-imagemagick-compat photo-desk
"
for set in test run; do
  run_case "conflict_$set" $set graphicsmagick-imagemagick-compat photo-desk
  if [ $set = test ]; then
    [ "$status" != 0 ] || fail "succeeds though apt refused: $out"
    for text in "graphicsmagick-imagemagick-compat conflicts with imagemagick" \
      "photo-desk would go too: it needs a package that would be removed" \
      "leave out imagemagick" "Nothing was installed or removed"; do
      [[ "$out" == *"$text"* ]] || fail "does not say \"$text\": $out"
    done
    # What it offers to run instead is the rest of the set, with --no-remove.
    offer=$(grep -A1 'install the rest with' <<<"$out" | tail -1)
    [[ "$offer" == *"--no-remove"* && "$offer" == *" googletest"* && "$offer" != *" imagemagick"* ]] ||
      fail "offers: $offer"
  else
    # ImageMagick is a test tool: the run set does not meet the conflict.
    succeeds
    asks_not imagemagick
  fi
  cmp -s "$FAKE_APT/installed.before" <(head -n 2 "$FAKE_APT/installed") || fail "a package was removed"
  [ ! -e "$FAKE_APT/removed" ] || fail "removed: $(cat "$FAKE_APT/removed")"
done

# A conflict that a dependency brings: sox pulls libsox3, which conflicts
# with an installed libsox2-compat. The script finds sox by apt's simulation.
conflicts="libsox3 libsox2-compat
"
dependents=""
printf 'sox libsox3\n' >"$scratch/pulls"
run_case conflict_pulled test libsox2-compat
[ "$status" != 0 ] || fail "succeeds though apt refused: $out"
for text in "libsox3 conflicts with libsox2-compat" "It is brought by sox." "leave out sox"; do
  [[ "$out" == *"$text"* ]] || fail "does not say \"$text\": $out"
done
: >"$scratch/pulls"

# The fake package manager itself: without --no-remove it does remove (so
# the cases above would see it).
case_name=fake_removes
export FAKE_APT=$scratch/conflict_test
rm -f "$FAKE_APT/removed"
PATH=$fake:$PATH apt-get install -y imagemagick >/dev/null
grep -qxF photo-desk "$FAKE_APT/removed" || fail "the fake apt-get does not remove without --no-remove"

# apt failing otherwise (a package it cannot find): non-zero, with apt's own
# message shown and the script's.
conflicts=""
dependents=""
echo tesseract-ocr-rus >"$scratch/unknown"
run_case not_found test
[ "$status" != 0 ] || fail "succeeds though apt failed: $out"
for text in "Unable to locate package tesseract-ocr-rus" "apt-get failed (status 100)"; do
  [[ "$out" == *"$text"* ]] || fail "does not say \"$text\": $out"
done
run_case unknown_set bogus
[ "$status" = 2 ] || fail "an unknown set gives status $status"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: install-deps asked the fake package manager for the right packages in every case"
