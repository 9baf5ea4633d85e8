#!/usr/bin/env bash
# korvex-cli compare against korvex-plcsim: after a download the PLC holds
# the project, and the compare of the downloaded file says so (exit 0): what
# the PLC owns (its type name, its system I/O map) is told as information;
# a changed project names the network that differs; the file is only read.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

start_simulator

"$CLI" download "$EXAMPLE" --no-flash --no-run --write-map --password "" --device "$DEV" >/dev/null 2>&1 || fail "download"

# A script that downloads and then verifies.
run compare "$EXAMPLE"; rc=$?
[ $rc -eq 0 ] || fail "compare right after the download returned $rc: $(cat "$DIR/out" "$DIR/err")"
[ -s "$DIR/out" ] && fail "compare right after the download printed differences: $(cat "$DIR/out")"
grep -qxF "Compare With PLC OK." "$DIR/err" || fail "no OK line: $(cat "$DIR/err")"
grep -qxF "PLC type name: KORVEX-SIM 5.1" "$DIR/err" || fail "no type name: $(cat "$DIR/err")"
# The modules the PLC found are its own: told, under a head that says so.
grep -qxF "The PLC's own, which a download does not write (not differences):" "$DIR/err" ||
  fail "the PLC's own map not told: $(cat "$DIR/err")"
grep -qxF "    + slot 0.0.0 module 201 di 10001 do - ai - ao -" "$DIR/err" ||
  fail "the PLC's system map not shown: $(cat "$DIR/err")"
grep -q "TypeName" "$DIR/err" && fail "the type name's words listed: $(cat "$DIR/err")"

# The upload holds what the PLC holds, as a project file.
run upload "$DIR/up.fpp" || fail "upload: $(cat "$DIR/err")"

run compare "$DIR/up.fpp"; rc=$?
[ $rc -eq 0 ] || fail "compare after the upload returned $rc: $(cat "$DIR/out" "$DIR/err")"
[ -s "$DIR/out" ] && fail "compare of equal programs printed: $(cat "$DIR/out")"
grep -qxF "Compare With PLC OK." "$DIR/err" || fail "no OK line: $(cat "$DIR/err")"

# Network 1's contact changed in the file: that network, and nothing else.
"$CLI" export "$DIR/up.fpp" | sed 's/^  0,0 A 00001$/  0,0 B 00001/' | "$CLI" import - "$DIR/edited.fpp" 2>/dev/null ||
  fail "making the edited project"
before=$(md5sum <"$DIR/edited.fpp")
run compare "$DIR/edited.fpp"; rc=$?
[ $rc -eq 1 ] || fail "compare of a changed project returned $rc: $(cat "$DIR/err")"
printf '%s\n' "~ network 1" "  - 0,0 B 00001" "  + 0,0 A 00001" | diff -u - "$DIR/out" >&2 || fail "compare output"
[ "$(md5sum <"$DIR/edited.fpp")" = "$before" ] || fail "compare changed the file"

run compare "$DIR/missing.fpp"; [ $? -eq 2 ] || fail "compare with a missing file did not return 2"
echo "compare: ok"
