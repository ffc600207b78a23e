#!/usr/bin/env bash
# The blast is the loudest moment of a game: a game in a real window under Xvfb, launched with Space
# and blasted with B during the crash, its mix written by SDL's disk audio driver. The loudest second
# of the whole mix (scripts/audio-loudness.py --loudest) starts within a second of the game's
# "Sound: Blast" line, that second is at least -20 dBFS RMS, and nothing clips.
#   tests/app/disk_audio_blast_test.sh ROLLCRASH
# Exits 77 with "skipped: ..." when Xvfb or xdotool is missing (ctest reads 77 as skipped).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rollcrash=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/deps.sh installs it)"; exit 77; }
done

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
fail() {
  echo "FAIL: $*"
  cat "$work/data/game.log" 2>/dev/null
  exit 1
}
wait_for() {  # wait_for SECONDS TEXT: the game's output holds TEXT within SECONDS
  local limit=$((SECONDS + $1))
  until grep -q -- "$2" "$work/data/game.log" 2>/dev/null; do
    [ "$SECONDS" -lt "$limit" ] || fail "no \"$2\" in the game's output"
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited early (waiting for \"$2\")"
    sleep 0.2
  done
}
key() { timeout 5 xdotool keydown "$1" && sleep "${2:-0.15}" && timeout 5 xdotool keyup "$1" || fail "xdotool could not press $1"; }

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=$(timeout 10 head -n1 "$work/display") || true
[ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

mkdir "$work/data"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$work/mix.raw" "$rollcrash" --data-dir "$work/data" >"$work/data/game.log" 2>&1 &
game_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Rollcrash$' | head -n1)
[ -n "$window" ] || fail "no Rollcrash window appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
wait_for 90 "Sound: Launch"
sleep 6  # the crossroads fills before the launch
key space 1.0
wait_for 90 "Sound: Crash"
sleep 1
key b
wait_for 30 "Sound: Blast"
# The boom and the landing pile after it.
sleep 4
kill "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""

at() { sed -n "s/.*Sound: $1 at \([0-9.]*\) s of audio.*/\1/p" "$work/data/game.log" | head -1; }
crash=$(at Crash) blast=$(at Blast)
[ -n "$crash" ] && [ -n "$blast" ] || fail "phase lines missing"
levels=$(python3 "$here/../../scripts/audio-loudness.py" "$work/mix.raw" "$crash" "$blast" "$blast" "$(python3 -c "print($blast + 1)")" --loudest)
echo "$levels"
python3 - "$levels" "$blast" <<'PY' || fail "the blast is not the loudest moment"
import re, sys
lines, blast = sys.argv[1].splitlines(), float(sys.argv[2])
rms = [float(re.search(r"rms ([0-9.]+)", line).group(1)) for line in lines[:2]]
peaks = [float(re.search(r"peak ([0-9.]+)", line).group(1)) for line in lines[:2]]
loudest = float(re.search(r"loudest second: ([0-9.]+)-", lines[2]).group(1))
assert blast - 1.0 <= loudest <= blast + 1.0, "the loudest second starts at %.1f s, the blast at %.2f s" % (loudest, blast)
assert rms[1] >= 0.1, "the blast's second is quiet: rms %.4f" % rms[1]
assert rms[1] > rms[0], "the blast's second is quieter than the crash before it"
assert max(peaks) < 0.99, "the mix clips: peak %.3f" % max(peaks)
PY
echo "PASS"
