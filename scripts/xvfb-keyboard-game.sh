#!/usr/bin/env bash
# A whole game in a real window, played by the keyboard alone: Xvfb gives the window a display,
# xdotool presses the keys (keydown / keyup only), and the outcome is checked from outside.
#   scripts/xvfb-keyboard-game.sh [ROLLCRASH]     (default: build/rollcrash)
# Holds Space about a second (the launch), steers a little with A and D, waits for the crash, fires
# the blast with B, waits for the reward screen, takes the plain reward with Enter, waits for the next
# scene, and quits through the pause overlay (Esc, Up onto quit, Enter). Passes when the save shows
# money and experience above zero (the reward was paid) and the game logged its reward screen.
# Exits 77 with "skipped: ..." when Xvfb or xdotool is missing (ctest reads 77 as skipped).
# Everything it starts is stopped on every way out; the whole run stays well under 90 s.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rollcrash=${1:-$here/../build/rollcrash}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/deps.sh installs it)"; exit 77; }
done
[ -x "$rollcrash" ] || { echo "FAIL: no game binary at $rollcrash"; exit 1; }

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT TERM

deadline=$((SECONDS + 80))
fail() {
  echo "FAIL: $*"
  echo "--- the game's output:"
  cat "$work/game.log" 2>/dev/null
  exit 1
}
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, failing with WHAT on time-out
# (never past the whole run's deadline).
expect_exit=0
wait_for() {
  local limit=$((SECONDS + $1)) what=$2
  shift 2
  [ "$limit" -gt "$deadline" ] && limit=$deadline
  until "$@"; do
    [ "$SECONDS" -lt "$limit" ] || fail "$what"
    [ "$expect_exit" = 1 ] || ! exited || fail "the game exited early ($what)"
    sleep 0.2
  done
}
logged() {  # logged TEXT [TIMES]: the game's output holds TEXT at least TIMES times (default once)
  local count
  count=$(grep -c -- "$1" "$work/game.log" 2>/dev/null)
  [ "${count:-0}" -ge "${2:-1}" ]
}
exited() { ! kill -0 "$game_pid" 2>/dev/null; }
key() {  # key NAME [HOLD_SECONDS]
  timeout 5 xdotool keydown "$1" && sleep "${2:-0.15}" && timeout 5 xdotool keyup "$1" || fail "xdotool could not press $1"
  sleep 0.25
}

# A free display, picked by Xvfb itself (-displayfd), so parallel runs never race for one.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=$(timeout 10 head -n1 "$work/display") || true
[ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

mkdir "$work/data"
# Under AddressSanitizer the GL driver leaks a few kilobytes at exit: not ours, so no leak check here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$rollcrash" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Rollcrash$' | head -n1)
[ -n "$window" ] || fail "no Rollcrash window appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
# The menu is up once the map scene has started; the logo and the level bar settle first, and the
# crossroads' traffic gets under way (a ball launched at once finds it nearly empty).
wait_for 90 "the map scene never started" logged "Sound: Launch"
sleep 6

key space 1.0
wait_for 30 "Space did not launch the ball" logged "Sound: Roll"
key a 0.3
key d 0.3
wait_for 90 "the ball never reached the crossroads" logged "Sound: Crash"
# The blast ends the game at once: fired as the crash stage opens, it can come before the ball has
# reached a single vehicle and score nothing. The ball gets into the traffic first.
sleep 3
key b
wait_for 60 "the reward screen never came up" logged "Rewards: the reward screen is up"
# The screen's buttons pop in before they take a press.
sleep 1.5
key Return
# Taking the reward reloads the map: the second scene start.
wait_for 90 "the reward did not lead to the next game" logged "Sound: Launch" 2
sleep 2

key Escape
key Up
key Return
expect_exit=1
wait_for 30 "the game did not quit from the pause overlay" exited
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status"

save=$("$rollcrash" --dump-save "$work/data/0.save" 2>&1) || fail "the save does not read: $save"
python3 - "$save" <<'PY' || fail "no reward in the save: $save"
import json, sys
save = json.loads(sys.argv[1])
sys.exit(0 if save["Money"] > 0 and save["XP"] > 0 else 1)
PY
logged "Rewards: the reward screen is up" || fail "the game's output has no reward-screen line"
echo "PASS: $(grep -m1 'Rewards: the reward screen is up' "$work/game.log" | sed 's/^\[info\] //'); save: $save"
