#!/usr/bin/env bash
# The blast is the loudest moment of a game: a game in a real window under Xvfb, launched with Space
# and blasted with B during the crash, its mix written by SDL's disk audio driver. The loudest second
# of the whole mix (scripts/audio-loudness.py --loudest) starts within a second of the game's
# "Sound: Blast" line, that second is at least -20 dBFS RMS, and nothing clips.
#   tests/app/disk_audio_blast_test.sh ROLLCRASH
# Exits 77 with "skipped: ..." when Xvfb or xdotool is missing (ctest reads 77 as skipped); the
# window harness is scripts/lib/xvfb-window.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rollcrash=$1
XVFB_RUN_SECONDS=300 source "$here/../../scripts/lib/xvfb-window.sh"

start_display
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw"
wait_for 90 "the map scene never started" logged "Sound: Launch"
sleep 6  # the crossroads fills before the launch
key space 1.0
wait_for 90 "the ball never reached the crossroads" logged "Sound: Crash"
sleep 1
key b
wait_for 30 "the blast was not heard" logged "Sound: Blast"
# The boom and the landing pile after it.
sleep 4
stop_game

at() { sed -n "s/.*Sound: $1 at \([0-9.]*\) s of audio.*/\1/p" "$game_log" | head -1; }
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
