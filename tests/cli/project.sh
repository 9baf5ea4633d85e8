#!/usr/bin/env bash
# korvex-cli project commands: new, check, info, code, config, list, their
# failures and the language option.
set -u
CLI="$1"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
FIXTURE="$HERE/data/conveyor.fpp"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
run() { "$CLI" "$@" >"$DIR/out" 2>"$DIR/err"; }
# stdout holds only a command's data; the output pane's lines go to stderr.
expect_out() { printf '%s\n' "$@" >"$DIR/want"; diff -u "$DIR/want" "$DIR/out" >&2 || fail "unexpected stdout of: $LAST"; }
expect_err() { printf '%s\n' "$@" >"$DIR/want"; diff -u "$DIR/want" "$DIR/err" >&2 || fail "unexpected stderr of: $LAST"; }
expect_no_out() { [ -s "$DIR/out" ] && fail "$LAST wrote to stdout: $(cat "$DIR/out")"; true; }

# new: the exact file of a new project.
LAST="new"; run new "$DIR/new.fpp" || fail "new: $(cat "$DIR/err")"
expect_err "Create New File OK." "Save File OK."
expect_no_out
[ "$(stat -c %s "$DIR/new.fpp")" -eq 12822 ] || fail "a new project has $(stat -c %s "$DIR/new.fpp") bytes"
[ "$(head -c 256 "$DIR/new.fpp" | tr -d '\0' | wc -c)" -eq 0 ] || fail "the header is not all zero"
[ "$(od -An -tx1 -j256 -N6 "$DIR/new.fpp" | tr -d ' ')" = "000180000000" ] || fail "the first record is not the configuration table"
[ "$(tail -c 8 "$DIR/new.fpp" | od -An -tx1 | tr -d ' ')" = "ffff00000000ffff" ] || fail "the end record is wrong"

LAST="check"; run check "$DIR/new.fpp" || fail "check: $(cat "$DIR/err")"
expect_err "Open File OK."
expect_no_out
LAST="info"; run info "$DIR/new.fpp" || fail "info: $(cat "$DIR/err")"
expect_err "Open File OK."
expect_out "networks: 1" "used memory: 2" "available memory: 49082" "total memory: 49084" \
  "reference comments: 0" "network comments: 0" "status pages: 1" "drops: 0"
LAST="code"; run code "$DIR/new.fpp" || fail "code: $(cat "$DIR/err")"
expect_err "Open File OK."
expect_out "F000 A000"
LAST="config"; run config "$DIR/new.fpp" || fail "config: $(cat "$DIR/err")"
expect_err "Open File OK."
[ "$(wc -l <"$DIR/out")" -eq 64 ] || fail "config printed $(wc -l <"$DIR/out") lines"
grep -qx "0: 49084 (0xBFBC)" "$DIR/out" || fail "config word 0"
grep -qx "2: 49082 (0xBFBA)" "$DIR/out" || fail "config word 2"
grep -qx "34: 9984 (0x2700)" "$DIR/out" || fail "config word 34"
grep -qx "63: 0 (0x0000)" "$DIR/out" || fail "config word 63"

# A real program.
LAST="info fixture"; run info "$FIXTURE" || fail "info fixture: $(cat "$DIR/err")"
grep -qx "networks: 3" "$DIR/out" || fail "fixture networks"
grep -qx "reference comments: 3" "$DIR/out" || fail "fixture comments"
grep -qx "drops: 1" "$DIR/out" || fail "fixture drops"
LAST="code fixture"; run code "$FIXTURE" || fail "code fixture: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 3 ] || fail "code fixture printed $(wc -l <"$DIR/out") lines"
grep -qvE '^F000( [0-9A-F]{4})*$' "$DIR/out" && fail "code lines are not words: $(cat "$DIR/out")"
sed -n 3p "$DIR/out" | grep -qx "F000 A000" || fail "the program does not end with the empty network"
LAST="list fixture"; run list "$FIXTURE" || fail "list fixture: $(cat "$DIR/err")"
grep -qx "Network 0: Conveyor start / stop 输送带启停" "$DIR/out" || fail "list network 0 head"
grep -qx "  0,0 A 10001 V" "$DIR/out" || fail "list contact"
grep -qx "  1,0 B 10002" "$DIR/out" || fail "list closed contact"
grep -qx "  10,0 O 00001" "$DIR/out" || fail "list coil"
grep -qx "  1,0 F TON #50 40001 #1" "$DIR/out" || fail "list timer"
grep -qx "Network 2" "$DIR/out" || fail "list last network"
grep -qv "^Network \|^  [0-9]" "$DIR/out" && fail "list printed more than the ladder: $(cat "$DIR/out")"

# A file is replaced only with --force; the refusal leaves it alone and names it.
cp "$FIXTURE" "$DIR/mine.fpp"
LAST="new over a file"; run new "$DIR/mine.fpp"; [ $? -eq 1 ] || fail "new over an existing file should exit 1"
expect_err "korvex-cli: the file exists (--force replaces it): $DIR/mine.fpp"
expect_no_out
cmp -s "$FIXTURE" "$DIR/mine.fpp" || fail "the refused new changed the file"
LAST="new --force"; run new "$DIR/mine.fpp" --force || fail "new --force: $(cat "$DIR/err")"
cmp -s "$DIR/new.fpp" "$DIR/mine.fpp" || fail "new --force did not replace the file"
run --force new "$DIR/mine.fpp" || fail "--force before the command: $(cat "$DIR/err")"

# Failures: exit 1, the composed text on stderr, the file left alone.
cp "$DIR/new.fpp" "$DIR/crc.fpp"
printf '\x01' | dd of="$DIR/crc.fpp" bs=1 seek=262 conv=notrunc status=none
LAST="check crc"; run check "$DIR/crc.fpp"; [ $? -eq 1 ] || fail "a CRC error should exit 1"
LAST="check crc"; expect_err "Open File Failed." " Reason : Parse File Failed. - CRC Check Error." " File : $DIR/crc.fpp"
expect_no_out
head -c 300 "$DIR/new.fpp" >"$DIR/short.fpp"
run info "$DIR/short.fpp"; [ $? -eq 1 ] || fail "a short file should exit 1"
grep -qx " Reason : Parse File Failed. - Unexpected File End." "$DIR/err" || fail "short file said: $(cat "$DIR/err")"
grep -q "networks:" "$DIR/out" && fail "info printed counts after a failed open"
run new "$DIR/no/such/folder.fpp"; [ $? -eq 1 ] || fail "new into a missing folder should exit 1"
grep -qx " Reason : Parse File Failed. - File Can Not Be Created. - $DIR/no/such/folder.fpp: No such file or directory" "$DIR/err" || fail "new failure said: $(cat "$DIR/err")"
grep -qx " File : $DIR/no/such/folder.fpp" "$DIR/err" || fail "new failure did not name the file: $(cat "$DIR/err")"
run code "$DIR/absent.fpp"; [ $? -eq 1 ] || fail "code of a missing file should exit 1"
grep -qx " File : $DIR/absent.fpp" "$DIR/err" || fail "a missing file was not named: $(cat "$DIR/err")"
LAST="code absent"; expect_no_out

# Language, before or after the command.
LAST="new zh"; run --lang zh new "$DIR/zh.fpp" || fail "new zh: $(cat "$DIR/err")"
expect_err "新建文件成功。" "保存文件成功。"
grep -q "$(printf '\xd7\xb4\xcc\xac\xd2\xb3 1')" "$DIR/zh.fpp" || fail "the Chinese page name is not code page 936 in the file"
LAST="check zh"; run check "$DIR/crc.fpp" --lang zh; [ $? -eq 1 ] || fail "zh crc should exit 1"
grep -qx " 原因 : 解析文件失败。 - CRC 校验错误。" "$DIR/err" || fail "zh failure said: $(cat "$DIR/err")"
grep -qx " 文件 : $DIR/crc.fpp" "$DIR/err" || fail "zh failure did not name the file: $(cat "$DIR/err")"

# Bad usage.
"$CLI" check >/dev/null 2>&1; [ $? -eq 2 ] || fail "check without a file should exit 2"
"$CLI" check a b >/dev/null 2>&1; [ $? -eq 2 ] || fail "check with two files should exit 2"
"$CLI" --lang fr check "$DIR/new.fpp" >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown language should exit 2"
"$CLI" --chinese check "$DIR/new.fpp" >/dev/null 2>&1; [ $? -eq 2 ] || fail "--chinese is gone"
# An argument that starts with - is an option, never a file name: these
# are refused as bad usage and write nothing. After -- it is a file.
cd "$DIR" || fail "cd"
while read -r args; do
  # shellcheck disable=SC2086  # the table's words are the arguments
  "$CLI" $args >/dev/null 2>"$DIR/err"; rc=$?
  [ $rc -eq 2 ] || fail "korvex-cli $args should be bad usage, returned $rc"
  grep -q "unknown option" "$DIR/err" || fail "korvex-cli $args said: $(cat "$DIR/err")"
done <<'TABLE'
new --help
new -x.fpp
new --show-password x.fpp
export new.fpp --help
import - -out.fpp
check -h
TABLE
for f in --help -x.fpp --show-password x.fpp -out.fpp; do [ -e "$DIR/$f" ] && fail "a file named $f was made"; done
run new -- -x.fpp || fail "new -- -x.fpp: $(cat "$DIR/err")"
run check -- -x.fpp || fail "check -- -x.fpp: $(cat "$DIR/err")"
cmp -s "$DIR/-x.fpp" "$DIR/new.fpp" || fail "new -- -x.fpp did not make the new project"
run export -- -x.fpp -- || fail "export after -- of a file named --: $(cat "$DIR/err")"
[ -s "$DIR/--" ] || fail "export -- A -- did not write the file named --"
cd - >/dev/null || fail "cd back"
echo "cli project: ok"
