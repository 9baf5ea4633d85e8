#!/usr/bin/env bash
# Installed programs whose user's home folder they may not search (a home
# closed to its own user, or a service account given another's HOME): the
# settings there count as missing, the shipped ones are used, and the
# command fails only for what it was asked to do instead of aborting.
# As root the programs run as the user nobody; otherwise the home folder is
# closed to the user running the test.
set -u
CLI="$1"
BIN="$(dirname "$CLI")"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'chmod -R u+rwx "$DIR" 2>/dev/null; rm -rf "$DIR"' EXIT
chmod 755 "$DIR"

# An installed tree: the programs in bin, their data in share/korvex.
mkdir -p "$DIR/usr/bin" "$DIR/usr/share/korvex"
cp "$BIN/korvex-cli" "$BIN/korvex-plcsim" "$DIR/usr/bin/"
cp -r "$BIN/Config.Enu" "$BIN/Config.Chs" "$DIR/usr/share/korvex/"
chmod -R a+rX "$DIR/usr"
mkdir -p "$DIR/home/.config/korvex" "$DIR/spare"
chmod 777 "$DIR/spare"
DEVICE="$DIR/spare/ttyUSB9"
touch "$DEVICE"
AS=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "closed home: skipped (root, and no setpriv)"; exit 0; }
  AS=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  chmod 700 "$DIR/home"
  chmod 000 "$DEVICE"
else
  chmod 000 "$DIR/home" "$DEVICE"
fi

run() { timeout 30 "${AS[@]}" env HOME="$DIR/home" XDG_CONFIG_HOME= XDG_DATA_HOME= "$@" </dev/null; }

run "$DIR/usr/bin/korvex-cli" run --device "$DEVICE" --password '' >"$DIR/spare/out" 2>"$DIR/spare/err"
rc=$?
[ $rc -eq 1 ] || fail "korvex-cli run: exit $rc: $(cat "$DIR/spare/err")"
grep -q "you are not allowed to use this port" "$DIR/spare/err" ||
  fail "korvex-cli run did not get as far as the port: $(cat "$DIR/spare/err")"
grep -qi "terminate\|filesystem error" "$DIR/spare/err" && fail "korvex-cli aborted: $(cat "$DIR/spare/err")"

# The simulator starts with the shipped passwords and serves until stopped.
run timeout 2 "$DIR/usr/bin/korvex-plcsim" --link "$DIR/spare/link" >"$DIR/spare/out" 2>"$DIR/spare/err"
rc=$?
[ $rc -eq 124 ] || fail "korvex-plcsim: exit $rc instead of serving: $(cat "$DIR/spare/err")"
echo "closed home: ok"
