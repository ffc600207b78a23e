#!/usr/bin/env bash
# A whole game in a real window, played by the keyboard alone: Xvfb gives the window a display,
# xdotool presses the keys (keydown / keyup only), and the outcome is checked from outside.
#   scripts/xvfb-keyboard-game.sh [ROLLCRASH]     (default: build/rollcrash)
# Holds Space about a second (the launch), steers a little with A and D, waits for the crash, fires
# the blast with B, waits for the reward screen, takes the plain reward with Enter, waits for the next
# scene, and quits through the pause overlay (Esc, Up onto quit, Enter). Passes when the save shows
# money and experience above zero (the reward was paid) and the game logged its reward screen.
# Exits 77 with "skipped: ..." when Xvfb or xdotool is missing (ctest reads 77 as skipped).
# Everything it starts is stopped on every way out (scripts/lib/xvfb-window.sh); the whole run stays
# well under 90 s.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rollcrash=${1:-$here/../build/rollcrash}
source "$here/lib/xvfb-window.sh"

start_display
start_game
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
echo "PASS: $(grep -m1 'Rewards: the reward screen is up' "$game_log" | sed 's/^\[info\] //'); save: $save"
