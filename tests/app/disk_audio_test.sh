#!/usr/bin/env bash
# The real mix of a game: SDL's disk audio driver writes what the mixer plays during a screenshot run
# to the end of a game; neither the roll nor the crash is silence, and nothing clips. The game's
# "Sound: PHASE at S s of audio" log lines place the phases on the file's timeline. The two levels are
# printed: the audio thread writes on its own clock, so on a loaded machine the spans drift against
# the game's frames and which of the two is louder is a measurement, not something to assert.
set -euo pipefail
rollcrash=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

# Under AddressSanitizer the GL driver that the screenshot run loads leaks a few kilobytes at exit
# (the same with the sound off): leak checks would fail the run for a fault that is not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
  "$rollcrash" --screenshot "$work/end.png" --at end --data-dir "$work/data" 2>/dev/null
at() { sed -n "s/.*Sound: $1 at \([0-9.]*\) s of audio.*/\1/p" "$work/data/rollcrash.log" | head -1; }
roll=$(at Roll) precrash=$(at PreCrash) crash=$(at Crash) end=$(at End)
[ -n "$roll" ] && [ -n "$precrash" ] && [ -n "$crash" ] && [ -n "$end" ] || { echo "FAIL: phase lines missing"; exit 1; }

levels=$(python3 "$here/../../scripts/audio-loudness.py" "$work/mix.raw" "$roll" "$precrash" "$crash" "$end")
echo "$levels"
python3 - "$levels" <<'PY'
import re, sys
rms = [float(x) for x in re.findall(r"rms ([0-9.]+)", sys.argv[1])]
peaks = [float(x) for x in re.findall(r"peak ([0-9.]+)", sys.argv[1])]
roll, crash = rms
assert roll > 0.005, "the roll is silent: rms %.4f" % roll
assert crash > 0.005, "the crash is silent: rms %.4f" % crash
assert max(peaks) < 0.99, "the mix clips: peak %.3f" % max(peaks)
PY
echo "PASS"
