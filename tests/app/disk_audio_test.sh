#!/usr/bin/env bash
# The real mix of a game: SDL's disk audio driver writes what the mixer plays during a screenshot run
# to the end of a game. The roll is heard, the loudest second of the game reaches into the crash
# and is loud (at least -20 dBFS RMS), left and right differ during the crash (the impacts are panned
# by where they are on the screen), and nothing clips. The game's "Sound: PHASE at S s of audio" log
# lines place the phases on the file's timeline. The audio thread writes on its own clock, so on a
# loaded machine the game's frames spread over more seconds of audio and a span's RMS falls: hence
# the loudest second rather than the crash span's RMS, and thresholds with a wide margin under what
# a game measures (about -15 dBFS for the loudest second, the side some 17 dB under the whole).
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

levels=$(python3 "$here/../../scripts/audio-loudness.py" "$work/mix.raw" "$roll" "$precrash" "$crash" "$end" --loudest)
echo "$levels"
python3 - "$levels" "$crash" <<'PY'
import re, sys
lines, crash_at = sys.argv[1].splitlines(), float(sys.argv[2])
rms = [float(re.search(r"rms ([0-9.]+)", line).group(1)) for line in lines[:2]]
peaks = [float(re.search(r"peak ([0-9.]+)", line).group(1)) for line in lines[:2]]
side = re.search(r"side (-?[0-9.]+|-inf) dBFS", lines[1]).group(1)
loudest = re.search(r"loudest second: ([0-9.]+)-[0-9.]+ s, rms (-?[0-9.]+) dBFS", lines[2])
roll = rms[0]
assert roll > 0.005, "the roll is silent: rms %.4f" % roll
# The first hits may come a moment before the crash line: the window need only reach into the crash.
assert float(loudest.group(1)) > crash_at - 0.9, "the loudest second (%s s) comes before the crash" % loudest.group(1)
assert float(loudest.group(2)) >= -20, "the crash is quiet: its loudest second is %s dBFS" % loudest.group(2)
assert side != "-inf" and float(side) > -60, "left and right are the same during the crash (side %s dBFS)" % side
assert max(peaks) < 0.99, "the mix clips: peak %.3f" % max(peaks)
PY
echo "PASS"
