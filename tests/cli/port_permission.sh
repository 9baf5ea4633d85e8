#!/usr/bin/env bash
# A serial device this user may not open (the usual USB adapter of the group
# dialout, seen by a user outside it): the failure names the device, says the
# user may not use it and gives the fix, in both languages, and nothing else
# happens. As root the command runs as the user nobody, against a device node
# of the group dialout; without a way to change user the test is skipped.
set -u
CLI="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
chmod 755 "$DIR"
DEVICE="$DIR/ttyUSB9"
touch "$DEVICE"
AS=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "port permission: skipped (root, and no setpriv)"; exit 0; }
  getent group dialout >/dev/null || { echo "port permission: skipped (no group dialout)"; exit 0; }
  chgrp dialout "$DEVICE"
  chmod 660 "$DEVICE"
  AS=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  GROUP=dialout
  # The program must be reachable for that user.
  "${AS[@]}" test -x "$CLI" || { echo "port permission: skipped ($CLI is not reachable for nobody)"; exit 0; }
else
  chmod 000 "$DEVICE"
  GROUP="$(stat -c %G "$DEVICE")"
fi

for lang in en zh; do
  # A refused port fails at once: a command still waiting after a minute hangs.
  timeout 60 "${AS[@]}" env HOME="$DIR" "$CLI" run --lang "$lang" --device "$DEVICE" --password '' >"$DIR/out" 2>"$DIR/err" </dev/null
  rc=$?
  [ $rc -eq 124 ] && fail "$lang: still waiting after a minute; stderr: $(cat "$DIR/err")"
  [ $rc -eq 1 ] || fail "$lang: exit $rc, stderr: $(cat "$DIR/err")"
  [ -s "$DIR/out" ] && fail "$lang: wrote to stdout: $(cat "$DIR/out")"
  case "$lang" in
    en) want="$DEVICE: you are not allowed to use this port. It belongs to the group $GROUP: add yourself with \"sudo usermod -aG $GROUP \$USER\", then log out and in again." ;;
    zh) want="$DEVICE: 您没有使用此端口的权限。它属于用户组 $GROUP: 用 \"sudo usermod -aG $GROUP \$USER\" 把自己加入该组, 然后注销并重新登录。" ;;
  esac
  grep -qF -- "$want" "$DIR/err" || fail "$lang: the failure does not say who may use the port: $(cat "$DIR/err")"
  grep -q "Permission denied" "$DIR/err" && fail "$lang: the system's bare reason is shown: $(cat "$DIR/err")"
done
echo "port permission: ok"
