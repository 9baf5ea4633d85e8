#!/usr/bin/env bash
# The pipe the README shows: the simulated PLC runs the code words that
# korvex-cli prints of a project, and watch checks the PLC's program against
# a project only when given one.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

start_simulator --program <("$CLI" code "$EXAMPLE") --run

# The PLC holds the example's program, word for word.
"$CLI" code "$EXAMPLE" >"$DIR/code" || fail "code of the example"
run upload "$DIR/up.fpp" || fail "upload: $(cat "$DIR/err")"
"$CLI" code "$DIR/up.fpp" >"$DIR/code.up" || fail "code of the upload"
diff "$DIR/code" "$DIR/code.up" >&2 || fail "the piped program is not the PLC's program"

# watch: one value line per update on stdout, nothing else there.
run watch 00001 --count 2 || fail "watch: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 2 ] || fail "watch printed: $(cat "$DIR/out")"
grep -qvx "00001=O[NF]F*" "$DIR/out" && fail "watch printed more than values: $(cat "$DIR/out")"
grep -q "differs" "$DIR/err" && fail "watch without a project checked the program: $(cat "$DIR/err")"

# With the project it came from: checked, and the same.
run watch 00001 --count 3 --project "$EXAMPLE" || fail "watch --project: $(cat "$DIR/err")"
grep -q "Open File OK." "$DIR/err" || fail "watch --project did not open the project: $(cat "$DIR/err")"
grep -q "differs" "$DIR/err" && fail "the example's own program was said to differ: $(cat "$DIR/err")"

# With another project: the difference is reported, the values still come.
"$CLI" new "$DIR/empty.fpp" 2>/dev/null || fail "new"
run watch 00001 --count 3 --project "$DIR/empty.fpp" || fail "watch --project other: $(cat "$DIR/err")"
grep -q "the program in the PLC differs from the project" "$DIR/err" || fail "no difference reported: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 3 ] || fail "watch --project printed: $(cat "$DIR/out")"
run write 40010 7 --project "$DIR/absent.fpp" && fail "write with a missing project should fail"
grep -qxF " File : $DIR/absent.fpp" "$DIR/err" || fail "the missing project was not named: $(cat "$DIR/err")"
echo "cli pipe: ok"
