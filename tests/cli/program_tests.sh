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

# A name is a TAP description: "#" and "\" in it are escaped, so that a
# failing test named with "# TODO" stays a failure for a TAP reader.
printf '%s\n' 'test "horn off # TODO ask"' '  expect 00001=1' 'test "C:\plant # SKIP"' '  scan' >"$DIR/todo.test"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$DIR/todo.test" >"$DIR/results.tap" 2>"$DIR/err"
[ $? -eq 1 ] || fail "the failing test named with # TODO did not exit 1: $(cat "$DIR/results.tap" "$DIR/err")"
grep -qxF 'not ok 1 - horn off \# TODO ask' "$DIR/results.tap" || fail "the name is not escaped: $(cat "$DIR/results.tap")"
grep -qxF 'ok 2 - C:\\plant \# SKIP' "$DIR/results.tap" || fail "the name is not escaped: $(cat "$DIR/results.tap")"
if command -v prove >/dev/null; then
  (cd "$DIR" && prove -e cat results.tap) >"$DIR/prove" 2>&1 &&
    fail "prove reads the failure as an expected one: $(cat "$DIR/prove")"
  grep -q "Failed: *1" "$DIR/prove" || grep -q "Failed tests: *1" "$DIR/prove" ||
    fail "prove does not count one failed test: $(cat "$DIR/prove")"
  # A run that passes reads back as passing.
  "$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" >"$DIR/pass.tap" 2>/dev/null || fail "the example's tests failed"
  (cd "$DIR" && prove -e cat pass.tap) >"$DIR/prove" 2>&1 || fail "prove: $(cat "$DIR/prove")"
else
  echo "program tests: the TAP reader prove is missing (package perl); its check is left out"
fi
# The JUnit report names the test as written.
"$CLI" test "$EXAMPLES/conveyor.fpp" "$DIR/todo.test" --junit "$DIR/todo.xml" >/dev/null 2>&1
grep -qF '<testcase name="horn off # TODO ask"' "$DIR/todo.xml" || fail "the JUnit report: $(cat "$DIR/todo.xml")"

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
# A file whose tests together run more than 10,000,000 scans is refused
# before anything runs, at the step that crosses the bound.
printf '%s\n' 'test "a"' '  scan 3000000' 'test "b"' '  scan 3000000' 'test "c"' '  scan 3000000' \
  '  scan 1000000' '  scan 1' >"$DIR/endless.test"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$DIR/endless.test" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 2 ] || fail "a file past the bound on scans did not exit 2: $(cat "$DIR/out" "$DIR/err")"
grep -q "^$DIR/endless.test:8: with this step the file's tests together would run more than 10,000,000 scans" \
  "$DIR/err" || fail "the bound on scans: $(cat "$DIR/err")"
[ -s "$DIR/out" ] && fail "tests ran past the bound: $(cat "$DIR/out")"

# --timeout ends a run that takes longer as a failure: the test under way
# fails at its step, the later ones do not run. Ten million scans (within
# the bound) take seconds; a run still going after two minutes hangs.
printf '%s\n' 'test "quick"' '  scan' 'test "a long day"' '  set 10001=1' '  scan 9999000' '  expect 00001=1' \
  'test "after"' '  scan' >"$DIR/long.test"
timeout 120 "$CLI" test "$EXAMPLES/conveyor.fpp" "$DIR/long.test" --timeout 1 >"$DIR/out" 2>"$DIR/err"
rc=$?
[ $rc -eq 124 ] && fail "--timeout 1: still running after two minutes"
[ $rc -eq 1 ] || fail "--timeout 1: exit $rc: $(cat "$DIR/out" "$DIR/err")"
grep -qx "ok 1 - quick" "$DIR/out" || fail "--timeout: the quick test: $(cat "$DIR/out")"
grep -qx "not ok 2 - a long day" "$DIR/out" || fail "--timeout: the long test did not fail: $(cat "$DIR/out")"
grep -qx "# $DIR/long.test:5: stopped: the run took longer than the time it was given (simulated time [0-9]*\.[0-9]* s, scan [0-9]*)" \
  "$DIR/out" || fail "--timeout: the failure does not name the step: $(cat "$DIR/out")"
grep -q "after" "$DIR/out" && fail "--timeout: a test after the stopped one ran: $(cat "$DIR/out")"
grep -qx "the tests were stopped after the time given with --timeout (1 s); the tests after the stopped one did not run" \
  "$DIR/err" || fail "--timeout: stderr does not say why: $(cat "$DIR/err")"
# Time enough changes nothing; a time that is no number of seconds is bad usage.
"$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" --timeout 600 >"$DIR/out" 2>"$DIR/err" ||
  fail "--timeout 600: $(cat "$DIR/out" "$DIR/err")"
for bad in 0 -1 soon 1e999 ""; do
  "$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" --timeout "$bad" >/dev/null 2>"$DIR/err"
  [ $? -eq 2 ] || fail "--timeout '$bad' is not bad usage"
  grep -q "timeout" "$DIR/err" || fail "--timeout '$bad': $(cat "$DIR/err")"
done
"$CLI" test "$DIR/missing.fpp" "$TESTS" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing project did not exit 2"
"$CLI" test "$EXAMPLES/conveyor.fpp" >/dev/null 2>&1
[ $? -eq 2 ] || fail "test without a test file is not bad usage"
"$CLI" test "$EXAMPLES/conveyor.fpp" "$TESTS" --junit >/dev/null 2>&1
[ $? -eq 2 ] || fail "--junit without a file is not bad usage"
echo "program tests: ok"
