#!/usr/bin/env bash
# Replays from the outside: a recorded autoplay game played back headless prints the same line and
# reaches the recorded score and hash; so does the second game of a --record-dir run, a recorded
# frame run, a headless game laid out upright (--size), and a window game on its measured frame times; a replay also plays in a window; a replay
# leaves the recording's data directory alone; a damaged or foreign file, a
# bad --record or --record-dir and a replay whose outcome differs are refused or reported.
# Usage: replay_test.sh path/to/rollcrash
set -u
bin=$1
work=$(mktemp -d /tmp/rollcrash-replay-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/xdg HOME=$work/home SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME ARGS...: stdout in $work/NAME.out, stderr without the log's information lines in
# $work/NAME.err, the exit code in rc.
run() {
  local name=$1
  shift
  timeout 300 "$bin" "$@" >"$work/$name.out" 2>"$work/$name.all"
  rc=$?
  grep -v '^\[info\]' "$work/$name.all" >"$work/$name.err"
}

# The "score S, hash H" a recording reported for FILE.
recorded_outcome() { sed -n "s|^rollcrash: recorded $1: .*, \(score -\?[0-9]*, hash [0-9a-f]*\)\$|\1|p" "$2"; }

# replays_alike NAME FILE EXPECTED_STDOUT RECORD_ERR: the replay prints EXPECTED_STDOUT exactly and
# matches the outcome the recording reported.
replays_alike() {
  local name=$1 file=$2 expected=$3 recorded=$4
  run "$name" --headless --replay "$file"
  [ "$rc" = 0 ] || fail "$name: exit $rc: $(cat "$work/$name.err")"
  cmp -s "$expected" "$work/$name.out" || fail "$name: printed $(cat "$work/$name.out") where the recording printed $(cat "$expected")"
  local outcome
  outcome=$(recorded_outcome "$file" "$recorded")
  [ -n "$outcome" ] || fail "$name: the recording reported no outcome: $(cat "$recorded")"
  grep -qxF "rollcrash: replay matches: $outcome" "$work/$name.err" || fail "$name: $(cat "$work/$name.err") (recorded: $outcome)"
}

# --- One autoplay game ------------------------------------------------------------------------------
run record --headless --autoplay 1 --seed 7 --record "$work/one.replay" --data-dir "$work/one"
[ "$rc" = 0 ] || fail "recording one game: exit $rc: $(cat "$work/record.err")"
[ "$(wc -l <"$work/record.out")" = 1 ] || fail "recording one game printed $(cat "$work/record.out")"
replays_alike replay-one "$work/one.replay" "$work/record.out" "$work/record.err"

# --- Two games, one file each; the second replayed ---------------------------------------------------
mkdir -p "$work/games"
run record-dir --headless --autoplay 2 --seed 3 --record-dir "$work/games" --data-dir "$work/two"
[ "$rc" = 0 ] || fail "recording two games: exit $rc: $(cat "$work/record-dir.err")"
[ -s "$work/games/game-1.replay" ] && [ -s "$work/games/game-2.replay" ] || fail "no file per game: $(ls "$work/games")"
sed -n 2p "$work/record-dir.out" >"$work/second.line"
replays_alike replay-second "$work/games/game-2.replay" "$work/second.line" "$work/record-dir.err"

# --- A game that starts from a save, replayed without touching it ------------------------------------
save_before=$(md5sum <"$work/two/0.save")
run record-saved --headless --autoplay 1 --seed 3 --record "$work/saved.replay" --data-dir "$work/two"
[ "$rc" = 0 ] || fail "recording from a save: exit $rc: $(cat "$work/record-saved.err")"
save_after=$(md5sum <"$work/two/0.save")
replays_alike replay-saved "$work/saved.replay" "$work/record-saved.out" "$work/record-saved.err"
[ "$(md5sum <"$work/two/0.save")" = "$save_after" ] || fail "the replay changed the recording's save"
[ "$save_before" != "$save_after" ] || fail "the recorded game did not change its save"
# Its experience holds the earlier games' besides its own reward.
python3 -c 'import json, sys; g = json.loads(open(sys.argv[1]).readline()); sys.exit(g["xp"] <= g["reward"])' "$work/record-saved.out" \
  || fail "the recorded game did not start from the save: $(cat "$work/record-saved.out")"

# --- A frame run ------------------------------------------------------------------------------------
run record-frames --headless --frames 120 --seed 2 --record "$work/frames.replay" --data-dir "$work/frames"
[ "$rc" = 0 ] || fail "recording frames: exit $rc: $(cat "$work/record-frames.err")"
replays_alike replay-frames "$work/frames.replay" "$work/record-frames.out" "$work/record-frames.err"

# --- A headless game laid out upright keeps its --size in the recording and replays alike ------------
run record-upright --headless --autoplay 1 --seed 4 --size 720x1280 --record "$work/upright.replay" --data-dir "$work/upright"
[ "$rc" = 0 ] || fail "recording upright: exit $rc: $(cat "$work/record-upright.err")"
head -n 1 "$work/upright.replay" | grep -q '"width":720,"height":1280' ||
  fail "the upright recording's screen: $(head -n 1 "$work/upright.replay")"
replays_alike replay-upright "$work/upright.replay" "$work/record-upright.out" "$work/record-upright.err"

# --- A window game on measured frame times, replayed headless; a replay played in a window ----------
# Under AddressSanitizer the GL driver a window loads leaks a few kilobytes at exit: leak checks would
# fail these runs for a fault that is not ours.
windowed_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
ASAN_OPTIONS=$windowed_asan run record-window --frames 90 --size 640x360 --record "$work/window.replay" --data-dir "$work/window"
[ "$rc" = 0 ] || fail "recording a window game: exit $rc: $(cat "$work/record-window.err")"
grep -q '"mode":"window",.*"width":640,"height":360' "$work/window.replay" || fail "the window's size: $(head -n 1 "$work/window.replay")"
: >"$work/nothing"
replays_alike replay-window "$work/window.replay" "$work/nothing" "$work/record-window.err"
ASAN_OPTIONS=$windowed_asan run replay-in-window --replay "$work/frames.replay"
[ "$rc" = 0 ] || fail "a replay in a window: exit $rc: $(cat "$work/replay-in-window.err")"
cmp -s "$work/record-frames.out" "$work/replay-in-window.out" || fail "a replay in a window printed $(cat "$work/replay-in-window.out")"
grep -q "^rollcrash: replay matches: $(recorded_outcome "$work/frames.replay" "$work/record-frames.err")\$" "$work/replay-in-window.err" ||
  fail "a replay in a window: $(cat "$work/replay-in-window.err")"

# --- Refusals: exit 2, one line on stderr naming the file or option, nothing on stdout -------------
refused() {
  local text=$1
  shift
  run refused "$@"
  if [ "$rc" != 2 ] || [ "$(wc -l <"$work/refused.err")" != 1 ] || [ -s "$work/refused.out" ] ||
    ! grep -qF -- "$text" "$work/refused.err"; then
    fail "$*: exit $rc, expected one line saying \"$text\": $(head -c 400 "$work/refused.err")"
  fi
}
one=$work/one.replay
head -n 5 "$one" >"$work/cut.replay"
head -c $(($(wc -c <"$one") - 10)) "$one" >"$work/cut-inside.replay"
sed '1s/"version":"[^"]*"/"version":"0.0.0-other"/' "$one" >"$work/other.replay"
sed '3s/.*/{"frame":"three"}/' "$one" >"$work/bad-line.replay"
sed '2s/"step":[0-9.e-]*/"step":-1/' "$one" >"$work/range.replay"
# A line break inside a string of the file ("\n" in its JSON) stays inside the one line, escaped.
sed '1s/"ads":"[^"]*"/"ads":"lo\\ncal"/' "$one" >"$work/newline.replay"
sed '1s/"assets":"[^"]*"/"assets":"\/no\\nwhere"/' "$one" >"$work/newline-assets.replay"
refused "$work/cut.replay is truncated: no end record after line 5" --headless --replay "$work/cut.replay"
refused "$work/cut-inside.replay is truncated" --headless --replay "$work/cut-inside.replay"
refused "was recorded by Rollcrash 0.0.0-other; this is" --headless --replay "$work/other.replay"
refused "$work/bad-line.replay line 3:" --headless --replay "$work/bad-line.replay"
refused "$work/range.replay line 2: \"step\" -1 is out of range" --headless --replay "$work/range.replay"
refused "$work/newline.replay line 1: \"ads\" \"lo\\ncal\" is not one of the known values" --headless --replay "$work/newline.replay"
refused "was recorded with --assets /no\\x0Awhere, which is no directory here" --headless --replay "$work/newline-assets.replay"
refused "$work/none.replay cannot be read" --headless --replay "$work/none.replay"
truncate -s 65M "$work/big.replay"
refused "$work/big.replay cannot be read: 68157440 bytes, over the limit of 67108864" --headless --replay "$work/big.replay"
refused "is not a Rollcrash replay" --headless --replay "$work/record.out"
refused "holds a save" --headless --replay "$one" --data-dir "$work/two"
refused "excludes" --headless --replay "$one" --seed 4
refused "excludes" --headless --autoplay 1 --record "$work/x.replay" --replay "$one"
refused "no directory" --headless --autoplay 1 --record "$work/missing/x.replay" --data-dir "$work/r1"
refused "use --record-dir" --headless --autoplay 2 --record "$work/x.replay" --data-dir "$work/r2"
refused "is not a directory" --headless --autoplay 2 --record-dir "$one" --data-dir "$work/r3"
refused "no directory" --headless --autoplay 2 --record-dir "$work/missing" --data-dir "$work/r4"

# --- An outcome that differs is reported, exit 1 ---------------------------------------------------
sed '$s/"score":[0-9-]*/"score":999999/' "$one" >"$work/other-score.replay"
run differs --headless --replay "$work/other-score.replay"
[ "$rc" = 1 ] || fail "a different score: exit $rc"
grep -q "differs from its recording: score [0-9]* where the recording has 999999" "$work/differs.err" ||
  fail "a different score: $(cat "$work/differs.err")"

[ "$failures" = 0 ] || exit 1
echo "replay: all checks passed"
