#!/usr/bin/env bash
# korvex-cli watch and write against korvex-plcsim running a timer program.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

# 10001 enables a TON: preset #5000, accumulator 40001, time base 0.01 s; then the empty network.
echo "F000 A001 0000 A007 E801 0000 1388 4500 F000 A000" >"$DIR/program.txt"
: >"$DIR/inputs.txt"
start_simulator --program "$DIR/program.txt" --run --inputs "$DIR/inputs.txt"

# Without its input the timer stands still.
run watch 40001 10001 --count 2 || fail "watch: $(cat "$DIR/err")"
[ "$(sed -n 2p "$DIR/out")" = "40001=0 10001=OFF" ] || fail "idle timer printed: $(cat "$DIR/out")"
grep -q "Log In PLC OK." "$DIR/err" || fail "the log in went to: $(cat "$DIR/out")"
# Without a project there is nothing to check the PLC's program against.
grep -q "differs" "$DIR/err" && fail "watch without a project checked the program: $(cat "$DIR/err")"

# The input on: the timer counts, one line per update.
echo "10001=1" >"$DIR/inputs.txt"
run watch 40001 10001 --count 4 || fail "watch: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 4 ] || fail "watch printed $(wc -l <"$DIR/out") lines"
grep -qvx "40001=[0-9]* 10001=ON" "$DIR/out" && fail "watch printed: $(cat "$DIR/out")"
values=$(sed 's/40001=\([0-9]*\).*/\1/' "$DIR/out")
prev=-1
for v in $values; do
    [ "$v" -gt "$prev" ] || fail "the timer did not count up: $values"
    prev=$v
done

# A value and a force written, then seen in other formats.
run write 40002 0x12 && fail "a hex prefix in Dec should write nothing"
grep -q "nothing was written" "$DIR/err" || fail "refused write said: $(cat "$DIR/err")"
run write 40002 1234 || fail "write: $(cat "$DIR/err")"
grep -qx "Written." "$DIR/err" || fail "write printed: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "write wrote to stdout: $(cat "$DIR/out")"
run write 40003 "1.5" --format Float || fail "write float: $(cat "$DIR/err")"
run write 00005 --force || fail "write --force: $(cat "$DIR/err")"
run watch 40002 40003 --format "Long Hex" --count 1 || fail "watch: $(cat "$DIR/err")"
grep -qx "40002=04D2C000 40003=C0000041" "$DIR/out" || fail "long hex printed: $(cat "$DIR/out")"
run watch 40003 --format float --count 1 || fail "watch: $(cat "$DIR/err")"
grep -qx "40003=1.5" "$DIR/out" || fail "float printed: $(cat "$DIR/out")"

"$CLI" watch 50001 --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "a bad reference should be bad usage"
"$CLI" watch --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "watch without a reference should be bad usage"
"$CLI" write 40001 --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "write without a value should be bad usage"
"$CLI" watch 40001 --format Nothing --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown format should be bad usage"
echo "cli watch: ok"
