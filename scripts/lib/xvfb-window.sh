# Sourced by the scripts that play a game in a real window under Xvfb, pressing keys with xdotool
# (keydown / keyup only) and judging the outcome from outside. Before sourcing, set `rollcrash` to the
# game's binary. Gives: `work` (a temporary folder, removed on every way out with everything started
# here stopped), `game_log`, `fail`, `logged`, `wait_for`, `key`, `exited`, `start_display` and
# `start_game`. Exits 77 with "skipped: ..." when Xvfb or xdotool is missing (ctest reads 77 as skipped).
# shellcheck shell=bash

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/deps.sh installs it)"; exit 77; }
done
[ -x "${rollcrash:-}" ] || { echo "FAIL: no game binary at ${rollcrash:-(none given)}"; exit 1; }

work=$(mktemp -d)
game_log=$work/game.log
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT TERM

# The whole run's time limit: no wait goes past it.
deadline=$((SECONDS + ${XVFB_RUN_SECONDS:-80}))
fail() {
  echo "FAIL: $*"
  echo "--- the game's output:"
  cat "$game_log" 2>/dev/null
  exit 1
}
exited() { [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; }
logged() {  # logged TEXT [TIMES]: the game's output holds TEXT at least TIMES times (default once)
  local count
  count=$(grep -c -- "$1" "$game_log" 2>/dev/null)
  [ "${count:-0}" -ge "${2:-1}" ]
}
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, failing with WHAT on time-out or
# when the game exits first (unless `expect_exit` is 1).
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
key() {  # key NAME [HOLD_SECONDS]
  timeout 5 xdotool keydown "$1" && sleep "${2:-0.15}" && timeout 5 xdotool keyup "$1" || fail "xdotool could not press $1"
  sleep 0.25
}

# A free display, picked by Xvfb itself (-displayfd), so parallel runs never race for one.
start_display() {
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local display
  display=$(timeout 10 head -n1 "$work/display") || true
  [ -n "$display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$display"
}

# start_game [VAR=VALUE...]: the game in a window on its own data directory ($work/data), with the
# given environment added, its output in $game_log; returns once its window has the focus.
start_game() {
  mkdir -p "$work/data"
  # Under AddressSanitizer the GL driver leaks a few kilobytes at exit: not ours, so no leak check here.
  env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" \
    "$rollcrash" --data-dir "$work/data" >"$game_log" 2>&1 &
  game_pid=$!
  local window
  window=$(timeout 60 xdotool search --sync --name '^Rollcrash$' | head -n1)
  [ -n "$window" ] || fail "no Rollcrash window appeared"
  timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
}

# stop_game: ends the game now (a kill, as closing would), waiting for it.
stop_game() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}
