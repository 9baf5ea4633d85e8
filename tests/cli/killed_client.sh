#!/usr/bin/env bash
# A korvex-cli killed in the middle of a watch leaves the terminal marked
# exclusive; the simulator notices the client is gone and the next command
# gets in. The kernel lets a process with CAP_SYS_ADMIN past the mark, so
# the clients run without it when the test runs as root.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

CLIENT=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "no setpriv to run a client without CAP_SYS_ADMIN: nothing to check"; exit 0; }
  CLIENT=(setpriv --bounding-set=-sys_admin)
fi
client() { "${CLIENT[@]}" "$CLI" "$@" --password "" --device "$DEV" >"$DIR/out" 2>"$DIR/err"; }

start_simulator
client watch 40001 --count 1 || fail "the first watch: $(cat "$DIR/err")"

for round in 1 2; do
  "${CLIENT[@]}" "$CLI" watch 40001 --password "" --device "$DEV" >"$DIR/watch.out" 2>"$DIR/watch.err" &
  pid=$!
  for _ in $(seq 100); do [ -s "$DIR/watch.out" ] && break; sleep 0.1; done
  [ -s "$DIR/watch.out" ] || fail "round $round: the watch printed nothing: $(cat "$DIR/watch.err")"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  # The simulator looks at its terminal within a poll period.
  ok=""
  for _ in $(seq 20); do
    if client watch 40001 --count 1; then ok=1; break; fi
    sleep 0.2
  done
  [ -n "$ok" ] || fail "round $round: after a killed client: $(cat "$DIR/err")"
  grep -qx "40001=[0-9]*" "$DIR/out" || fail "round $round: watch printed: $(cat "$DIR/out")"
done
# The link still names the simulator's terminal, and it said which one.
[ "$(readlink "$DEV")" = "$(tail -n 1 "$DIR/sim.out")" ] || fail "the link is $(readlink "$DEV"), the simulator said $(cat "$DIR/sim.out")"
echo "cli killed client: ok"
