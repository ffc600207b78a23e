#!/usr/bin/env bash
# The real binary from the outside: every bad option exits 2 with one line on stderr and nothing on
# stdout; a second process on a data directory in use is refused while --dump-save and
# --leaderboard still read beside it; a broken leaderboard store is reported by --leaderboard and
# replaced by a game, rows in it that are not scores are left out, and a lock on it costs a game
# its score but not the store; a run removes the temporaries that an interrupted save left behind.
# Usage: command_line_test.sh path/to/rollcrash
set -u
bin=$1
work=$(mktemp -d /tmp/rollcrash-cli-XXXXXX)
holder=
cleanup() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
# A bad option that slipped through must not reach the user's own data or open a window.
export XDG_DATA_HOME=$work/xdg HOME=$work/home SDL_VIDEODRIVER=offscreen

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
shown() { printf '%q ' "$@"; }

# Sets rc, and leaves stdout and stderr in $work/out and $work/err. The bound only turns a run
# that wrongly started playing into a failure instead of a hang.
run() {
  timeout 120 "$bin" "$@" >"$work/out" 2>"$work/err"
  rc=$?
}

refused() {
  run "$@"
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$rc" != 2 ] || [ "$lines" != 1 ] || [ -s "$work/out" ]; then
    fail "$(shown "$@")-> exit $rc, $lines lines on stderr: $(head -c 400 "$work/err")"
  fi
}

# refused_saying TEXT ARGS...: refused, and the line contains TEXT.
refused_saying() {
  local text=$1
  shift
  refused "$@"
  grep -qF -- "$text" "$work/err" || fail "$(shown "$@")-> the line does not say \"$text\": $(cat "$work/err")"
}

data=$work/data
file=$work/a-file
mkdir -p "$data"
: >"$file"

# --- Bad options ---------------------------------------------------------------------------------
refused_saying "empty" --data-dir ""
refused_saying "empty" --dump-save ""
refused_saying "empty" --screenshot "" --data-dir "$data"
refused_saying "is a directory" --screenshot "$work" --data-dir "$data"
refused_saying "no directory" --screenshot "$work/missing/shot.png" --data-dir "$data"
refused_saying "not a directory" --data-dir "$file" --headless --frames 1
refused_saying "not in" --lang de --headless --frames 1 --data-dir "$data"
refused_saying "empty" --assets "" --headless --frames 1 --data-dir "$data"
refused_saying "excludes" --no-vertex-cuts --render-demo --data-dir "$data"
refused_saying "no directory" --assets "$work/missing" --headless --frames 1 --data-dir "$data"
refused_saying "9223372036854775807" --headless --frames 99999999999999999999999 --data-dir "$data"
refused --headless --frames 9223372036854775808 --data-dir "$data"
refused --headless --frames -1 --data-dir "$data"
refused --headless --frames 1.5 --data-dir "$data"
refused --headless --frames "" --data-dir "$data"
refused --headless --frames --data-dir "$data"
refused --headless --frames 1 --frames 2 --data-dir "$data"
refused_saying "from 1 to 10000" --headless --autoplay abc --data-dir "$data"
refused_saying "from 1 to 10000" --headless --autoplay 0 --data-dir "$data"
refused_saying "from 1 to 10000" --headless --autoplay 10001 --data-dir "$data"
refused --headless --autoplay $'1\n2' --data-dir "$data"
refused --autoplay 1 --data-dir "$data"
# The built-in player in the window plays at least one game, and only there.
refused_saying "from 1 to 10000" --demo 0 --data-dir "$data"
refused_saying "excludes" --headless --demo 1 --data-dir "$data"
refused_saying "excludes" --demo 1 --screenshot "$work/shot.png" --data-dir "$data"
refused --headless --seed -1 --frames 1 --data-dir "$data"
refused --headless --seed 18446744073709551616 --frames 1 --data-dir "$data"
refused --headless --seed 0x10 --frames 1 --data-dir "$data"
refused --headless --scene -1 --frames 1 --data-dir "$data"
refused --headless --scene 256 --frames 1 --data-dir "$data"
refused_saying "no scene 200" --headless --scene 200 --frames 1 --data-dir "$data"
for size in 1280x 15x720 1280x8193 " 1280x720" 1280x720x1 +1280x720 1280*720 99999999999x720; do
  refused --headless --size "$size" --frames 1 --data-dir "$data"
done
for scale in 49 101 0.5 75% ""; do
  refused_saying "view-scale" --headless --view-scale "$scale" --frames 1 --data-dir "$data"
done
refused --screenshot "$work/shot.png" --at nowhere --data-dir "$data"
refused --at roll --data-dir "$data"
refused --headless --screenshot "$work/shot.png" --data-dir "$data"
refused --no-such-option
refused stray-argument
refused_saying "local" --ads sometimes --headless --frames 1 --data-dir "$data"
refused_saying "accept" --sign-in maybe --headless --frames 1 --data-dir "$data"
refused --leaderboard --dump-save "$file"

# The edges of every range are accepted.
run --headless --frames 0 --seed 18446744073709551615 --scene 0 --size 16x8192 --view-scale 50 --data-dir "$work/made-on-use"
[ "$rc" = 0 ] || fail "the edges of the ranges -> exit $rc: $(cat "$work/err")"
[ -d "$work/made-on-use" ] || fail "a missing data directory is made"
[ -e "$work/xdg" ] && fail "a refused or --data-dir run touched the default data directory"

# A data directory that cannot be made is refused naming why, for --data-dir and the default alike.
refused_saying "cannot create the data directory $file/data: Not a directory" --headless --frames 1 --data-dir "$file/data"
XDG_DATA_HOME=$file refused_saying "cannot create the data directory $file/rollcrash: Not a directory" --headless --frames 1

# --- The data-directory lock ---------------------------------------------------------------------
# True when some process holds an flock on FILE.
lock_held() {
  [ -e "$1" ] || return 1
  local inode
  inode=$(stat -c %i "$1")
  grep -Eq "FLOCK +ADVISORY +WRITE +[0-9]+ +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks
}

locked=$work/locked
run --headless --frames 1 --data-dir "$locked"
[ "$rc" = 0 ] || fail "first run on $locked -> exit $rc: $(cat "$work/err")"
[ -s "$locked/0.save" ] || fail "the first run wrote no save"
lock_held "$locked/rollcrash.lock" && fail "the lock outlived the run"

# The first process plays on until it is killed.
"$bin" --headless --frames 9223372036854775807 --data-dir "$locked" >/dev/null 2>"$work/holder-err" &
holder=$!
for _ in $(seq 600); do
  lock_held "$locked/rollcrash.lock" && break
  kill -0 "$holder" 2>/dev/null || break
  sleep 0.05
done
if ! lock_held "$locked/rollcrash.lock"; then
  fail "the first process never took the lock: $(cat "$work/holder-err")"
else
  : >"$locked/0.save.tmp-999999"  # to the refused process, a write of the first one in progress
  for mode in "--headless --frames 1" "--headless --autoplay 1" "--screenshot $work/shot.png" ""; do
    # shellcheck disable=SC2086  # the mode's words are separate arguments
    run $mode --data-dir "$locked"
    if [ "$rc" != 2 ] || [ "$(cat "$work/err")" != "rollcrash: another Rollcrash is using $locked" ]; then
      fail "second process ($mode) -> exit $rc: $(cat "$work/err")"
    fi
  done
  [ -e "$locked/0.save.tmp-999999" ] || fail "a refused process removed a temporary file of the running one"
  [ -e "$work/shot.png" ] && fail "a refused screenshot was written"
  run --dump-save "$locked/0.save"
  [ "$rc" = 0 ] && grep -q '^{"XP":' "$work/out" || fail "--dump-save beside a running game -> exit $rc: $(cat "$work/err")"
  run --leaderboard --data-dir "$locked"
  [ "$rc" = 0 ] || fail "--leaderboard beside a running game -> exit $rc: $(cat "$work/err")"
fi
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=

# --- The leaderboard -----------------------------------------------------------------------------
# No store yet: no scores. A store that is not one: one line, exit 2, and the file left as it is.
board=$work/board
run --leaderboard --data-dir "$board"
[ "$rc" = 0 ] && [ ! -s "$work/out" ] || fail "--leaderboard without a store -> exit $rc: $(cat "$work/out" "$work/err")"
mkdir -p "$board"
echo "not a database, not at all, not even a little bit of one" >"$board/leaderboard.sqlite"
refused_saying "cannot be read" --leaderboard --data-dir "$board"
# A game on that directory moves it aside and starts a new store, and still plays.
run --headless --frames 1 --data-dir "$board"
[ "$rc" = 0 ] || fail "a run beside a broken leaderboard -> exit $rc: $(cat "$work/err")"
ls "$board" | grep -q '^leaderboard.sqlite.bad-' || fail "the broken leaderboard was not moved aside"
run --leaderboard --data-dir "$board"
[ "$rc" = 0 ] || fail "--leaderboard after the store was made anew -> exit $rc: $(cat "$work/err")"
# Rows another program wrote that are not whole scores (a text score, a 100,000-character name)
# are left out, counted in one line, and the rest is listed.
python3 - "$board/leaderboard.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES ('rollcrash.highscores', ?, ?, 2)",
               [("Player", "lots"), ("x" * 100000, 40), ("Player", 30)])
db.commit()
PY
run --leaderboard --data-dir "$board"
if [ "$rc" != 0 ] || [ "$(wc -l <"$work/out")" != 1 ] || ! grep -q '"score":30' "$work/out" ||
  [ "$(wc -l <"$work/err")" != 1 ] || ! grep -qF "rows left out of the leaderboard $board/leaderboard.sqlite" "$work/err" ||
  ! grep -q ': 2$' "$work/err"; then
  fail "--leaderboard with rows that are not scores -> exit $rc: $(cat "$work/out" "$work/err" | head -c 400)"
fi
# A store another program holds a write transaction on is waited for, then the score is skipped
# with one line; the store keeps its rows where it is.
held=$work/held
run --headless --autoplay 2 --data-dir "$held"
[ "$rc" = 0 ] || fail "games to fill a leaderboard -> exit $rc: $(tail -n 3 "$work/err")"
python3 - "$held/leaderboard.sqlite" >"$work/holder" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
print("held", flush=True)
time.sleep(120)
PY
holder=$!
for _ in $(seq 100); do grep -q held "$work/holder" && break; sleep 0.1; done
run --headless --autoplay 1 --data-dir "$held"
[ "$rc" = 0 ] || fail "a game beside a locked leaderboard -> exit $rc: $(tail -n 3 "$work/err")"
[ "$(grep -c "not stored in $held/leaderboard.sqlite: database is locked" "$work/err")" = 1 ] ||
  fail "a game beside a locked leaderboard -> $(grep -i leaderboard "$work/err" | head -c 400)"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=
ls "$held" | grep -q '^leaderboard.sqlite.bad-' && fail "a locked leaderboard was moved aside"
run --leaderboard --data-dir "$held"
[ "$rc" = 0 ] && [ "$(wc -l <"$work/out")" = 2 ] || fail "--leaderboard after the lock -> exit $rc: $(cat "$work/out")"

# --- Stale temporaries ---------------------------------------------------------------------------
: >"$locked/settings.json.tmp-12"
run --headless --frames 1 --data-dir "$locked"
[ "$rc" = 0 ] || fail "run after the first process ended -> exit $rc: $(cat "$work/err")"
for stale in 0.save.tmp-999999 settings.json.tmp-12; do
  [ -e "$locked/$stale" ] && fail "stale $stale was not removed"
done
[ -s "$locked/0.save" ] || fail "the save went missing"

# --- The size of a save is checked before it is read -----------------------------------------------
truncate -s 1T "$work/huge.save"
refused_saying "over the limit of 65536" --dump-save "$work/huge.save"

# --- A save that fails is reported, not passed off as done ------------------------------------------
# A directory where the save's temporary file must go (named after the process, which exec keeps)
# makes every save of that run fail while the data directory itself stays usable.
unsaved=$work/unsaved
mkdir -p "$unsaved"
timeout 300 bash -c 'mkdir "$1/0.save.tmp-$$" && exec "$2" --headless --autoplay 2 --data-dir "$1"' _ "$unsaved" "$bin" \
  >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "a run whose saves fail -> exit $rc"
[ "$(grep -c '"saved":false' "$work/out")" = 2 ] || fail "a run whose saves fail -> lines: $(cat "$work/out")"
tail -n 1 "$work/err" | grep -qF "progress of 2 of 2 games could not be saved to $unsaved/0.save: Is a directory" ||
  fail "a run whose saves fail -> last line: $(tail -n 1 "$work/err")"
run --headless --autoplay 1 --data-dir "$data"
[ "$rc" = 0 ] && grep -qF '"saved":true' "$work/out" || fail "a run that saves -> exit $rc: $(cat "$work/out")"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
