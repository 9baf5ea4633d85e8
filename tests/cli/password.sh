#!/usr/bin/env bash
# The PLC password in korvex-cli: taken from a file or standard input as
# well as from --password or the terminal, never silently empty without a
# terminal, the prompt's echo back on after Ctrl-C, and the password words
# shown as **** in the output meant for people.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

start_simulator

# Without a password and without a terminal the command is refused before it
# goes online, and says what to give.
for cmd in read-config run "upload $DIR/never.fpp" "watch 40001 --count 1"; do
  # shellcheck disable=SC2086  # the command and its arguments
  "$CLI" $cmd --device "$DEV" </dev/null >"$DIR/out" 2>"$DIR/err"; rc=$?
  [ $rc -eq 2 ] || fail "$cmd without a password or terminal returned $rc: $(cat "$DIR/err")"
  grep -q "needs a password: there is no terminal to ask on, so give --password-file FILE, --password-stdin" \
    "$DIR/err" || fail "$cmd without a password said: $(cat "$DIR/err")"
  grep -q "Log In" "$DIR/err" && fail "$cmd without a password still logged in: $(cat "$DIR/err")"
done
[ -e "$DIR/never.fpp" ] && fail "upload without a password made its file"

# A new PLC password taken from a file (the old one from standard input).
printf 'secret12\n' >"$DIR/pw"
printf 'secret12\r\nand a second line\n' >"$DIR/pw.crlf"
printf 'wrong\n' >"$DIR/wrong"
printf 'KVEX\n' | run password --password '' --old-file - --new-file "$DIR/pw" ||
  fail "password from files: $(cat "$DIR/err")"
grep -qx "Write Password OK." "$DIR/err" || fail "password printed: $(cat "$DIR/err")"

# Each way of giving the password, as CASE|stdin text|expected result.
while IFS='|' read -r args input expected; do
  # shellcheck disable=SC2086  # the table's words are the arguments
  printf "$input" | run read-config $args; rc=$?
  case "$expected" in
    ok) [ $rc -eq 0 ] || fail "read-config $args: $(cat "$DIR/err")" ;;
    refused) [ $rc -eq 1 ] && grep -qx "Password Error." "$DIR/err" || fail "read-config $args should fail: $(cat "$DIR/err")" ;;
  esac
done <<TABLE
--password-file $DIR/pw||ok
--password-file $DIR/pw.crlf||ok
--password-stdin|secret12\nnot the password\n|ok
--password-stdin|secret12|ok
--password secret12||ok
--password-file $DIR/wrong||refused
--password-stdin|\nsecret12\n|refused
TABLE
run read-config --password-file <(printf 'secret12') || fail "a password from a pipe: $(cat "$DIR/err")"

# Files that are no password: refused before going online, naming the file.
head -c 2000 /dev/zero | tr '\0' x >"$DIR/long"
while IFS='|' read -r args code message; do
  # shellcheck disable=SC2086
  run read-config $args </dev/null; rc=$?
  [ $rc -eq "$code" ] || fail "read-config $args returned $rc: $(cat "$DIR/err")"
  grep -qF -- "$message" "$DIR/err" || fail "read-config $args said: $(cat "$DIR/err")"
  grep -q "Log In" "$DIR/err" && fail "read-config $args went online"
done <<TABLE
--password-file $DIR/missing|1|cannot read the password from $DIR/missing: No such file or directory
--password-file $DIR/long|1|the password line of $DIR/long is longer than 1024 bytes
--password-file /dev/zero|1|the password line of /dev/zero is longer than 1024 bytes
--password-file $DIR|1|cannot read the password from $DIR: Is a directory
--password x --password-file $DIR/pw|2|only one of --password, --password-file, --password-stdin: --password-file
--password-stdin --password-stdin|2|only one of --password, --password-file, --password-stdin: --password-stdin
TABLE
"$CLI" read-config --password-file >/dev/null 2>"$DIR/err"; [ $? -eq 2 ] || fail "--password-file without a FILE"
grep -q "missing value for --password-file" "$DIR/err" || fail "--password-file without a FILE said: $(cat "$DIR/err")"
printf 'a\nb\n' | run password --password-stdin --new-file -; [ $? -eq 2 ] || fail "two passwords from stdin"
grep -q "only one password can be read from standard input" "$DIR/err" || fail "two stdin said: $(cat "$DIR/err")"
run password --password-file "$DIR/pw" --new x --new-file "$DIR/pw"; [ $? -eq 2 ] || fail "--new and --new-file"

# read-config: the password words masked, shown with --show-password.
run read-config --password-file "$DIR/pw" || fail "read-config: $(cat "$DIR/err")"
[ "$(wc -l <"$DIR/out")" -eq 64 ] || fail "read-config printed $(wc -l <"$DIR/out") lines"
[ "$(sed -n '10,13p' "$DIR/out" | tr '\n' ' ')" = "9: **** 10: **** 11: **** 12: **** " ] ||
  fail "read-config did not mask the password: $(sed -n '10,13p' "$DIR/out")"
sed -n '9p;14p' "$DIR/out" | grep -q '\*' && fail "read-config masked other words: $(sed -n '9p;14p' "$DIR/out")"
run read-config --password-file "$DIR/pw" --show-password || fail "read-config --show-password: $(cat "$DIR/err")"
# "SECRET12" as the PLC keeps it: SE CR ET 12.
[ "$(sed -n '10,13p' "$DIR/out" | tr '\n' ' ')" = "9: 21317 (0x5345) 10: 17234 (0x4352) 11: 17748 (0x4554) 12: 12594 (0x3132) " ] ||
  fail "read-config --show-password: $(sed -n '10,13p' "$DIR/out")"
grep -rq "secret12\|SECRET12" "$DIR/out" "$DIR/err" && fail "a password was printed as text"

# The password back, the old one read from a file.
run password --password-file "$DIR/pw" --old-file "$DIR/pw.crlf" --new KVEX || fail "password back: $(cat "$DIR/err")"

# The empty password is eight 0xFF bytes, as a new one and at log in.
run password --password '' --new '' || fail "the empty password: $(cat "$DIR/err")"
run read-config --password '' --show-password || fail "read-config with the empty password: $(cat "$DIR/err")"
[ "$(sed -n '10,13p' "$DIR/out" | tr '\n' ' ')" = "9: 65535 (0xFFFF) 10: 65535 (0xFFFF) 11: 65535 (0xFFFF) 12: 65535 (0xFFFF) " ] ||
  fail "the empty password as the PLC keeps it: $(sed -n '10,13p' "$DIR/out")"
run password --password '' --old '' --new KVEX || fail "password back from the empty one: $(cat "$DIR/err")"

# A project's password words: config and diff mask them, export keeps them
# (the exact round trip) unless --no-password.
FIXTURE="$HERE/data/conveyor.fpp"
"$CLI" config "$FIXTURE" >"$DIR/out" 2>/dev/null || fail "config"
[ "$(sed -n '10,13p' "$DIR/out" | tr '\n' ' ')" = "9: **** 10: **** 11: **** 12: **** " ] ||
  fail "config did not mask the password: $(sed -n '10,13p' "$DIR/out")"
"$CLI" config --show-password "$FIXTURE" >"$DIR/out" 2>/dev/null || fail "config --show-password"
sed -n '10p' "$DIR/out" | grep -qx "9: 19286 (0x4B56)" || fail "config --show-password: $(sed -n '10p' "$DIR/out")"

"$CLI" export "$FIXTURE" >"$DIR/text" || fail "export"
grep -qx "config 9 Password0 19286" "$DIR/text" || fail "export does not keep the password words"
"$CLI" import "$DIR/text" "$DIR/back.fpp" && cmp -s "$FIXTURE" "$DIR/back.fpp" || fail "export/import is no longer exact"
"$CLI" export --no-password "$FIXTURE" "$DIR/shared.txt" || fail "export --no-password"
diff <(grep -v "^config \(9\|10\|11\|12\) " "$DIR/text") <(grep -v "^config \(9\|10\|11\|12\) " "$DIR/shared.txt") >&2 ||
  fail "export --no-password changed more than the password"
[ "$(grep "^config \(9\|10\|11\|12\) " "$DIR/shared.txt" | tr '\n' ' ')" = \
  "config 9 Password0 0 config 10 Password1 0 config 11 Password2 0 config 12 Password3 0 " ] ||
  fail "export --no-password: $(grep "Password" "$DIR/shared.txt")"
"$CLI" import "$DIR/shared.txt" "$DIR/shared.fpp" || fail "import of a text without the password"

"$CLI" diff "$FIXTURE" "$DIR/shared.fpp" >"$DIR/out"; [ $? -eq 1 ] || fail "diff of a cleared password"
printf '%s\n' "- config 9 Password0 ****" "+ config 9 Password0 ****" "- config 10 Password1 ****" \
  "+ config 10 Password1 ****" "- config 11 Password2 ****" "+ config 11 Password2 ****" \
  "- config 12 Password3 ****" "+ config 12 Password3 ****" | diff -u - "$DIR/out" >&2 || fail "diff did not mask"
"$CLI" diff --show-password "$FIXTURE" "$DIR/shared.fpp" >"$DIR/out"
grep -qx -- "- config 9 Password0 19286" "$DIR/out" && grep -qx -- "+ config 9 Password0 0" "$DIR/out" ||
  fail "diff --show-password: $(cat "$DIR/out")"

# compare takes --show-password too (the PLC's password words are never
# compared: the comparison reads only the words a download writes).
run download "$FIXTURE" --password '' --no-flash --no-run --write-map || fail "download: $(cat "$DIR/err")"
run compare "$FIXTURE" --password '' --show-password; [ $? -le 1 ] || fail "compare --show-password: $(cat "$DIR/err")"
grep -q "Password" "$DIR/out" && fail "compare reported the password words: $(cat "$DIR/out")"

# Ctrl-C at the terminal's prompt: the echo is back on and the command ends
# (watch included, which otherwise takes Ctrl-C as its own end).
if command -v python3 >/dev/null; then
  python3 - "$CLI" "$DEV" <<'PY' || fail "the password prompt on a terminal"
import fcntl, os, select, signal, subprocess, sys, termios, time

cli, dev = sys.argv[1], sys.argv[2]

def start(args):
    master, slave = os.openpty()
    def controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    p = subprocess.Popen([cli] + args + ["--device", dev], stdin=slave, stdout=slave, stderr=slave,
                         start_new_session=True, preexec_fn=controlling_terminal)
    return p, master, slave

def read_until(master, text, seconds=20):
    seen = b""
    end = time.time() + seconds
    while text not in seen and time.time() < end:
        if select.select([master], [], [], 0.2)[0]:
            try:
                seen += os.read(master, 4096)
            except OSError:
                break
    return seen

def echo(slave):
    return bool(termios.tcgetattr(slave)[3] & termios.ECHO)

for args in (["read-config"], ["watch", "40001"]):
    p, master, slave = start(args)
    seen = read_until(master, b"Password: ")
    if b"Password: " not in seen:
        p.kill(); sys.exit("%s: no prompt: %r" % (args, seen))
    time.sleep(0.3)
    if echo(slave):
        p.kill(); sys.exit("%s: echo on at the prompt" % args)
    os.write(master, b"\x03")
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill(); sys.exit("%s: Ctrl-C at the prompt did not end the command" % args)
    if p.returncode != -signal.SIGINT:
        sys.exit("%s: ended with %d, not by Ctrl-C" % (args, p.returncode))
    if not echo(slave):
        sys.exit("%s: the echo stayed off after Ctrl-C" % args)

# A password typed at the prompt logs in, and the echo is on after it.
p, master, slave = start(["read-config"])
if b"Password: " not in read_until(master, b"Password: "):
    p.kill(); sys.exit("read-config: no prompt")
time.sleep(0.3)
os.write(master, b"\n")
seen = read_until(master, b"63: ")
p.wait(timeout=20)
if p.returncode != 0 or b"9: ****" not in seen or not echo(slave):
    sys.exit("a typed password: exit %d, echo %s, %r" % (p.returncode, echo(slave), seen))
PY
fi
echo "cli password: ok"
