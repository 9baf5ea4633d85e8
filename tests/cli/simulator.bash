# Sourced by the shell tests that drive korvex-cli against korvex-plcsim
# (not a test itself: ctest takes only *.sh). Set CLI first. Gives fail,
# EXAMPLE, a scratch folder DIR (removed at exit with the simulator), the
# device link DEV, start_simulator [OPTIONS...] and run COMMAND [ARGS...]
# (stdout to $DIR/out, stderr to $DIR/err; the empty password unless ARGS
# give one).
BIN="$(dirname "$CLI")"
SIM="$BIN/korvex-plcsim"
EXAMPLE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)/conveyor.fpp"
fail() { echo "FAIL: $*" >&2; exit 1; }

DIR="$(mktemp -d)"
DEV="$DIR/plc"
SIM_PID=""
cleanup() {
  if [ -n "$SIM_PID" ]; then
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
  fi
  rm -rf "$DIR"
}
trap cleanup EXIT

# Starts the simulated PLC on $DEV with OPTIONS and waits for its link.
start_simulator() {
  "$SIM" --link "$DEV" "$@" >"$DIR/sim.out" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 50); do [ -e "$DEV" ] && break; sleep 0.1; done
  [ -e "$DEV" ] || fail "the simulator made no device link: $(cat "$DIR/sim.out")"
}

# Without a terminal a link command needs its password given: the empty
# one (the simulator's default password) unless the arguments give one.
run() {
  local password=(--password "")
  local a
  for a in "$@"; do
    case "$a" in --password | --password-file | --password-stdin) password=() ;; esac
  done
  "$CLI" "$@" "${password[@]}" --device "$DEV" >"$DIR/out" 2>"$DIR/err"
}
