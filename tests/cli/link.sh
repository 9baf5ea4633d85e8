#!/usr/bin/env bash
# korvex-cli against korvex-plcsim, as a user would run them.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

start_simulator

run run || fail "run: $(cat "$DIR/err")"
grep -qx "Run PLC OK." "$DIR/err" || fail "run printed: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "run wrote to stdout: $(cat "$DIR/out")"
# Run and stop have no project: no program check, so no word of a different program.
grep -q "differs" "$DIR/err" && fail "a command without a project checked the program"
run run && fail "run on a running PLC should fail"
grep -q "running" "$DIR/err" || fail "run refusal said: $(cat "$DIR/err")"
run read-config || fail "read-config: $(cat "$DIR/err")"
grep -qx "14: 1 (0x0001)" "$DIR/out" || fail "read-config does not show the PLC running"
grep -q "^14:" "$DIR/err" && fail "read-config values went to stderr: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 64 ] || fail "read-config printed $(wc -l <"$DIR/out") lines"
run stop || fail "stop: $(cat "$DIR/err")"
grep -qx "Stop PLC OK." "$DIR/err" || fail "stop printed: $(cat "$DIR/err")"

run time --set "2031-02-03 04:05:06" || fail "time --set: $(cat "$DIR/err")"
grep -qx "Write PLC Time OK." "$DIR/err" || fail "time --set printed: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "time --set wrote to stdout: $(cat "$DIR/out")"
run time --get || fail "time --get: $(cat "$DIR/err")"
grep -q "PLC clock: 2031-02-03 04:05:0[6-9] (week day 1)" "$DIR/out" || fail "time --get printed: $(cat "$DIR/out")"
[ "$(wc -l <"$DIR/out")" -eq 1 ] || fail "time --get printed more than the clock: $(cat "$DIR/out")"
run time --now || fail "time --now: $(cat "$DIR/err")"
run time --set "2031-02-30 00:00:00" && fail "a day that does not exist is bad usage"

run flash || fail "flash: $(cat "$DIR/err")"
grep -qx "Write PLC Flash OK." "$DIR/err" || fail "flash printed: $(cat "$DIR/err")"

# A new password: the old default no longer logs in, the new one does.
run password --old KVEX --new secret12 || fail "password: $(cat "$DIR/err")"
grep -qx "Write Password OK." "$DIR/err" || fail "password printed: $(cat "$DIR/err")"
grep -q "secret12\|SECRET12" "$DIR/out" "$DIR/err" && fail "the password was printed"
run read-config && fail "read-config without the password should fail"
grep -qx "Password Error." "$DIR/err" || fail "wrong password said: $(cat "$DIR/err")"
run run --password secret12 || fail "run with the new password: $(cat "$DIR/err")"
run stop --password secret12 || fail "stop with the new password: $(cat "$DIR/err")"
run password --password secret12 --new KVEX || fail "password back: $(cat "$DIR/err")"

"$CLI" run --password "" --device "$DIR/missing" >"$DIR/out" 2>"$DIR/err" && fail "a missing device should fail"
grep -qF "Open Comm Port Failed. ($DIR/missing: No such file or directory)" "$DIR/err" || fail "missing device said: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "a failure wrote to stdout: $(cat "$DIR/out")"
"$CLI" time --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "time without a mode should be bad usage"
"$CLI" run --parity 7 >/dev/null 2>&1; [ $? -eq 2 ] || fail "a bad parity should be bad usage"
echo "cli link: ok"
