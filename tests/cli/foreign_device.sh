#!/usr/bin/env bash
# A device another local user put in the way: their simulator, started
# first, made the link name in a shared sticky folder (as /tmp) and leads it
# to their own terminal. korvex-cli refuses that link, the terminal itself
# and a link of one's own to it before anything is sent, naming the path and
# the user, exit 1; the other user hears nothing. The user's own simulator
# link in the same folder still works. Another user is made with useradd
# (and removed however the test ends), so this needs root; it is skipped
# where no user can be made.
set -u
CLI="$1"
SIM="$(dirname "$CLI")/korvex-plcsim"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "foreign device: skipped ($*)"; exit 0; }

[ "$(id -u)" -eq 0 ] || skip "making another user needs root"
for tool in useradd userdel setpriv; do
  command -v "$tool" >/dev/null || skip "no $tool"
done

OTHER="kvx-other-$$"
SHARED="$(mktemp -d)"
PRIVATE="$(mktemp -d)"
chmod 1777 "$SHARED"
MADE=""
THEIR_PID=""
OWN_PID=""
cleanup() {
  local p
  for p in "$THEIR_PID" "$OWN_PID"; do
    [ -n "$p" ] && { kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; }
  done
  if [ -n "$MADE" ]; then
    userdel "$OTHER" 2>/dev/null || echo "foreign device: could not remove the user $OTHER" >&2
    getent group "$OTHER" >/dev/null && groupdel "$OTHER" 2>/dev/null
  fi
  rm -rf "$SHARED" "$PRIVATE"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

useradd -M -s /usr/sbin/nologin "$OTHER" 2>"$PRIVATE/useradd.err" ||
  skip "useradd could not make a user: $(cat "$PRIVATE/useradd.err")"
MADE=1
AS=(setpriv --reuid="$(id -u "$OTHER")" --regid="$(id -g "$OTHER")" --clear-groups --)
"${AS[@]}" test -x "$SIM" || skip "$SIM is not reachable for another user"

# Their simulator takes the name first, every package it hears on its stderr.
"${AS[@]}" env HOME="$SHARED" "$SIM" --link "$SHARED/plc" -v >"$PRIVATE/their.out" 2>"$PRIVATE/their.err" &
THEIR_PID=$!
for _ in $(seq 50); do [ -L "$SHARED/plc" ] && break; sleep 0.1; done
[ -L "$SHARED/plc" ] || fail "their simulator made no link: $(cat "$PRIVATE/their.err")"
PTY="$(readlink "$SHARED/plc")"
case "$PTY" in /dev/pts/*) ;; *) fail "their link leads to $PTY, not to a terminal" ;; esac
# Open to all, as someone who wants to be reached would make it.
"${AS[@]}" chmod 666 "$PTY" || fail "chmod of their terminal"
[ "$(stat -c %U "$PTY")" = "$OTHER" ] || fail "their terminal belongs to $(stat -c %U "$PTY")"
ln -s "$PTY" "$PRIVATE/mine-to-theirs"

refused() {  # device, language, the expected start of the refusal
  timeout 60 "$CLI" run --lang "$2" --device "$1" --password secret >"$PRIVATE/out" 2>"$PRIVATE/err" </dev/null
  local rc=$?
  [ $rc -eq 124 ] && fail "$1: still waiting after a minute: $(cat "$PRIVATE/err")"
  [ $rc -eq 1 ] || fail "$1 ($2): exit $rc, stderr: $(cat "$PRIVATE/err")"
  grep -qF -- "$3" "$PRIVATE/err" || fail "$1 ($2): the refusal does not name the path and the user: $(cat "$PRIVATE/err")"
  grep -q "Run PLC OK" "$PRIVATE/err" && fail "$1: the PLC was run"
  return 0
}
refused "$SHARED/plc" en "$SHARED/plc: is a link of the user $OTHER in a folder others may write to"
refused "$SHARED/plc" zh "$SHARED/plc: 是用户 $OTHER 在他人可写的文件夹中建立的链接"
refused "$PTY" en "$PTY: is a terminal of the user $OTHER: it is not opened"
refused "$PRIVATE/mine-to-theirs" en "$PRIVATE/mine-to-theirs: leads to a terminal of the user $OTHER"

# Their simulator heard no package (with -v it names each one).
kill "$THEIR_PID" 2>/dev/null
wait "$THEIR_PID" 2>/dev/null
THEIR_PID=""
[ -s "$PRIVATE/their.err" ] && fail "their simulator heard something: $(cat "$PRIVATE/their.err")"

# The user's own simulator link in the same shared folder works.
"$SIM" --link "$SHARED/mine" >"$PRIVATE/own.out" 2>&1 &
OWN_PID=$!
for _ in $(seq 50); do [ -L "$SHARED/mine" ] && break; sleep 0.1; done
[ -L "$SHARED/mine" ] || fail "the own simulator made no link: $(cat "$PRIVATE/own.out")"
timeout 60 "$CLI" run --device "$SHARED/mine" --password '' >"$PRIVATE/out" 2>"$PRIVATE/err" </dev/null ||
  fail "the own simulator: $(cat "$PRIVATE/err")"
grep -qx "Run PLC OK." "$PRIVATE/err" || fail "the own simulator: $(cat "$PRIVATE/err")"
echo "foreign device: ok"
