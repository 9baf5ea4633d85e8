#!/usr/bin/env bash
# korvex-cli write with an empty value (a script's unset variable) sends
# nothing to the PLC and fails with a message; a force is asked for by name.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

# The simulator logs every package it receives.
start_simulator --verbose
packages() { grep -c ": " "$DIR/sim.out"; }

for format in Dec Ascii Hex Float; do
  before=$(packages)
  run write 00005 "" --format "$format" && fail "an empty $format value was written"
  grep -q "The value is empty: nothing was written" "$DIR/err" || fail "empty $format value said: $(cat "$DIR/err")"
  grep -q "Written." "$DIR/err" && fail "empty $format value printed Written."
  [ "$(packages)" -eq "$before" ] || fail "an empty $format value sent packages: $(tail -n +$((before + 1)) "$DIR/sim.out")"
done
run write 40001 "" && fail "an empty register value was written"
grep -q "The value is empty" "$DIR/err" || fail "empty register value said: $(cat "$DIR/err")"

# A real write and a force still go through, and are seen in the simulator's log.
before=$(packages)
run write 00005 ON || fail "write ON: $(cat "$DIR/err")"
grep -q "Write 00005 = ON" "$DIR/err" || fail "the write was not reported: $(cat "$DIR/err")"
[ "$(packages)" -gt "$before" ] || fail "the simulator logged no package of a real write"
run write 00005 --force || fail "write --force: $(cat "$DIR/err")"
grep -q "Write 00005 = Enable Force" "$DIR/err" || fail "the force was not reported: $(cat "$DIR/err")"
echo "cli write empty: ok"
