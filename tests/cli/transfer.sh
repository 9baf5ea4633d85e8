#!/usr/bin/env bash
# Download a sample project into korvex-plcsim and upload it again, as a
# user would: the program and the configuration words come back the same.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

start_simulator

# Reports, questions and failures go to stderr; stdout stays for data.
has() { grep -qxF "$1" "$DIR/err" || fail "no line '$1' in: $(cat "$DIR/err")"; }

# The fresh PLC's user I/O map differs from the example's: without --write-map
# or --take-map nothing is decided for the user and nothing is written.
run download "$EXAMPLE" --no-flash --no-run; [ $? -eq 1 ] || fail "a download with differing maps should stop"
has "Download : The PLC's User I/O Map Differs From The Project's."
grep -q "^  Drop 0 : Project 1 Racks, PLC None$" "$DIR/err" || fail "the differences were not named: $(cat "$DIR/err")"
has "Cancel : Cancel Download. -> Cancel"
has "Download Cancelled: nothing was changed."
grep -q "Write Config Table" "$DIR/err" && fail "the cancelled download went on: $(cat "$DIR/err")"
run download "$EXAMPLE" --no-flash --no-run --write-map || fail "download: $(cat "$DIR/err")"
has "Cancel : Cancel Download. -> Yes"
has "Download : Write User Map OK."
has "Download : Write Ladder Code OK."
has "Write The Program To Flash Now? -> No"
has "PLC Is Stopped, Run PLC? -> No"
has "Download : Log Off PLC OK."
has "Download OK, Keep Online? -> No"
[ -s "$DIR/out" ] && fail "download wrote to stdout: $(cat "$DIR/out")"

run upload "$DIR/up.fpp" || fail "upload: $(cat "$DIR/err")"
has "Upload : Read Ladder Code OK."
has "Upload OK, Keep Online? -> No"
has "Save File OK."
[ -s "$DIR/out" ] && fail "upload wrote to stdout: $(cat "$DIR/out")"

# An existing file is replaced only with --force, and the PLC is not asked first.
cp "$DIR/up.fpp" "$DIR/up.keep"
run upload "$DIR/up.fpp"; [ $? -eq 1 ] || fail "upload over an existing file should exit 1"
grep -qxF "korvex-cli: the file exists (--force replaces it): $DIR/up.fpp" "$DIR/err" || fail "refusal said: $(cat "$DIR/err")"
grep -q "Upload : Log In PLC" "$DIR/err" && fail "the refused upload still went to the PLC"
run upload "$DIR/up.fpp" --force || fail "upload --force: $(cat "$DIR/err")"
cmp -s "$DIR/up.fpp" "$DIR/up.keep" || fail "upload --force did not write the same project"

# The same program; the same configuration words, except the PLC's own
# type name (words 42-63), which the upload brings along.
"$CLI" code "$EXAMPLE" >"$DIR/code.a" || fail "code of the example"
"$CLI" code "$DIR/up.fpp" >"$DIR/code.b" || fail "code of the upload"
[ "$(wc -l <"$DIR/code.a")" -ge 4 ] || fail "the example has no program: $(cat "$DIR/code.a")"
diff "$DIR/code.a" "$DIR/code.b" >&2 || fail "the uploaded program differs"
config() { "$CLI" config "$1" | awk -F: '/^[0-9]+:/ && ($1 < 42)'; }
config "$EXAMPLE" >"$DIR/config.a"
config "$DIR/up.fpp" >"$DIR/config.b"
[ "$(wc -l <"$DIR/config.a")" -eq 42 ] || fail "config printed $(wc -l <"$DIR/config.a") words"
diff "$DIR/config.a" "$DIR/config.b" >&2 || fail "the uploaded configuration differs"

# Run after the download; a running PLC cancels the next download unless --yes.
# The PLC now holds the example's map: nothing to ask.
run download "$EXAMPLE" --run || fail "download --run: $(cat "$DIR/err")"
has "Download : Run PLC OK."
grep -q "Differs From The Project" "$DIR/err" && fail "equal maps were questioned: $(cat "$DIR/err")"
run download "$EXAMPLE"; [ $? -eq 1 ] || fail "a download into a running PLC without --yes should exit 1"
has "PLC Is Running. Stop It Or Cancel Download. -> No"
[ -s "$DIR/out" ] && fail "the cancelled download wrote to stdout: $(cat "$DIR/out")"
grep -q "Clear Ladder Code" "$DIR/err" && fail "the cancelled download went on: $(cat "$DIR/err")"
run download "$EXAMPLE" --yes || fail "download --yes: $(cat "$DIR/err")"
has "Download : Stop PLC OK."

# Failures and bad usage.
run upload "$DIR/missing/up.fpp" && fail "saving into a missing folder should fail"
grep -q "Save File Failed." "$DIR/err" || fail "a failed save said: $(cat "$DIR/err")"
grep -qxF " File : $DIR/missing/up.fpp" "$DIR/err" || fail "a failed save did not name the file: $(cat "$DIR/err")"
run download "$DIR/missing.fpp" && fail "downloading a missing file should fail"
grep -q "Open File Failed." "$DIR/err" || fail "a missing file said: $(cat "$DIR/err")"
grep -qxF " File : $DIR/missing.fpp" "$DIR/err" || fail "a missing file was not named: $(cat "$DIR/err")"
grep -q "Download : Log In PLC" "$DIR/err" && fail "a missing file still went to the PLC"
"$CLI" download --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "download without a file is bad usage"
"$CLI" upload a.fpp --flash --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ] || fail "upload --flash is bad usage"

# A file name that starts with - is an option before --, a file after it.
(cd "$DIR" && "$CLI" upload -up.fpp --password '' --device "$DEV" >/dev/null 2>&1; [ $? -eq 2 ]) ||
  fail "upload -up.fpp should be bad usage"
[ -e "$DIR/-up.fpp" ] && fail "upload -up.fpp made a file"
(cd "$DIR" && "$CLI" upload --password '' --device "$DEV" -- -up.fpp >/dev/null 2>"$DIR/err") ||
  fail "upload -- -up.fpp: $(cat "$DIR/err")"
[ -s "$DIR/-up.fpp" ] || fail "upload -- -up.fpp wrote no file"

# On a terminal the progress bar shows on stderr, between the output lines.
if command -v script >/dev/null 2>&1; then
    script -qec "'$CLI' upload '$DIR/tty.fpp' --password '' --device '$DEV' </dev/null" /dev/null >"$DIR/tty.out" 2>&1
    grep -q "Upload : Update Data OK." "$DIR/tty.out" || fail "upload on a terminal printed: $(cat "$DIR/tty.out")"
    grep -q "\[####*-*\]  *[0-9]*%  Upload : Read Latch Coil." "$DIR/tty.out" || fail "no progress bar on a terminal"
fi
echo "cli transfer: ok"
