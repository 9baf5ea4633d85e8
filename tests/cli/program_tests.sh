#!/usr/bin/env bash
# korvex-cli test: the example's tests pass; a changed timer preset fails
# exactly the timer's test, naming the step's line, the values and the time;
# a step that cannot be read stops the run with exit 2; --filter and --junit.
set -u
CLI="$1"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
EXAMPLES="$HERE/../../examples"
TESTS="$EXAMPLES/conveyor.test"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

# The example passes, in both languages' projects (the same program).
for project in conveyor conveyor_zh; do
  "$CLI" test "$EXAMPLES/$project.fpp" "$TESTS" >"$DIR/out" 2>"$DIR/err" || fail "$project: $(cat "$DIR/out" "$DIR/err")"
  head -n 1 "$DIR/out" | grep -qx "1\.\.[0-9]*" || fail "no TAP plan: $(head -n 1 "$DIR/out")"
  grep -q "^not ok" "$DIR/out" && fail "$project: a test failed: $(cat "$DIR/out")"
  n=$(grep -c "^ok " "$DIR/out")
  [ "$n" -ge 6 ] || fail "only $n tests ran"
  grep -qx "1\.\.$n" "$DIR/out" || fail "the plan does not match the $n tests"
done

# A longer warning time: only the timer's test fails, at its step.
"$CLI" export "$EXAMPLES/conveyor.fpp" "$DIR/conveyor.txt" 2>"$DIR/err" || fail "export: $(cat "$DIR/err")"
grep -q " TON #30 40001 #1$" "$DIR/conveyor.txt" || fail "no timer in the text"
sed 's/ TON #30 40001 #1$/ TON #50 40001 #1/' "$DIR/conveyor.txt" >"$DIR/slow.txt"
"$CLI" import "$DIR/slow.txt" "$DIR/slow.fpp" 2>"$DIR/err" || fail "import: $(cat "$DIR/err")"
"$CLI" test "$DIR/slow.fpp" "$TESTS" --junit "$DIR/report.xml" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 1 ] || fail "a failing test did not exit 1: $(cat "$DIR/out" "$DIR/err")"
[ "$(grep -c '^not ok' "$DIR/out")" -eq 1 ] || fail "not exactly one failure: $(cat "$DIR/out")"
grep -q "^not ok [0-9]* - belt released 3 s after the motor starts$" "$DIR/out" || fail "the wrong test failed: $(cat "$DIR/out")"
step=$(grep -n "^  expect 00002=1" "$TESTS" | head -n 1 | cut -d: -f1)
grep -qx "# $TESTS:$step: expected 00002=1, actual 0 (simulated time 3.100 s, scan 310)" "$DIR/out" ||
  fail "the failure does not name line $step, values and time: $(cat "$DIR/out")"

# The JUnit report: one case per test, the failure with its file and line.
if command -v python3 >/dev/null; then
  python3 - "$DIR/report.xml" "$TESTS:$step:" <<'PY' || fail "the JUnit report: $(cat "$DIR/report.xml")"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
cases = root.findall("./testsuite/testcase")
failed = [c for c in cases if c.find("failure") is not None]
assert root.tag == "testsuites" and len(cases) >= 6, (root.tag, len(cases))
assert len(failed) == 1 and failed[0].get("name") == "belt released 3 s after the motor starts"
assert failed[0].find("failure").get("message").startswith(sys.argv[2])
assert root.get("failures") == "1" and root.get("tests") == str(len(cases))
PY
fi

# --filter runs the tests whose name contains the text.
"$CLI" test "$DIR/slow.fpp" "$TESTS" --filter "batch" >"$DIR/out" 2>"$DIR/err" || fail "filter: $(cat "$DIR/out")"
grep -qx "1\.\.1" "$DIR/out" || fail "--filter batch: $(cat "$DIR/out")"
grep -qx "ok 1 - a batch is 100 boxes" "$DIR/out" || fail "--filter ran: $(cat "$DIR/out")"

# A step that cannot be read: exit 2, FILE:LINE and why, and nothing runs.
printf '%s\n' 'test "fine"' '  scan' 'test "typo"' '  set 10001=1' '  expct 00001=1' >"$DIR/bad.test"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" "$DIR/bad.test" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 2 ] || fail "a syntax error did not exit 2"
grep -qx "$DIR/bad.test:5: unknown step: expct" "$DIR/err" || fail "the error does not name the line: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "tests ran despite the error: $(cat "$DIR/out")"
# A reference beyond the project's configuration is trouble too.
printf '%s\n' 'test "far"' '  scan' '  expect 40001<65535' '  expect 09999=0' >"$DIR/far.test"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$DIR/far.test" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 2 ] || fail "a reference beyond the configuration did not exit 2"
grep -q "^$DIR/far.test:4: the reference lies beyond the project's configured counts: 09999$" "$DIR/err" ||
  fail "the reference beyond the configuration: $(cat "$DIR/err")"
"$CLI" test "$DIR/missing.fpp" "$TESTS" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing project did not exit 2"
"$CLI" test "$EXAMPLES/conveyor.fpp" >/dev/null 2>&1
[ $? -eq 2 ] || fail "test without a test file is not bad usage"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" --junit >/dev/null 2>&1
[ $? -eq 2 ] || fail "--junit without a file is not bad usage"
echo "program tests: ok"
