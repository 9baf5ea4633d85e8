#!/usr/bin/env bash
# An installed copy, run by an ordinary user: the programs find their data
# under <prefix>/share/korvex, keep the user's settings in ~/.config/korvex,
# and write nothing under the prefix. By default the build is installed into
# a folder of its own (made read-only); with KORVEX_INSTALLED_ROOT=/ the copy
# the package installed is checked (scripts/check-package).
# As root the programs run as the user nobody; with no way to change user
# the test is skipped.
set -u
CLI="$1"
BUILD="$(cd "$(dirname "$CLI")/.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
if [ "${KORVEX_INSTALLED_ROOT:-}" = / ]; then
  ROOT=""
else
  ROOT="$WORK/root"
  DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install"; }
fi
for f in usr/bin/korvex-cli usr/bin/korvex-plcsim usr/share/korvex/Config.Enu/Config.ini \
         usr/share/korvex/Config.Chs/Module.ini usr/share/man/man1/korvex-cli.1.gz \
         usr/share/mime/packages/org.korvex.Korvex.xml usr/share/metainfo/org.korvex.Korvex.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/org.korvex.Korvex.png usr/share/icons/hicolor/scalable/apps/org.korvex.Korvex.svg \
         usr/share/bash-completion/completions/korvex-cli usr/share/doc/korvex/copyright \
         usr/share/korvex/examples/conveyor.fpp usr/share/korvex/examples/conveyor.test; do
  [ -e "$ROOT/$f" ] || fail "not installed: /$f"
done
if [ -x "$ROOT/usr/bin/korvex" ]; then
  [ -e "$ROOT/usr/share/applications/org.korvex.Korvex.desktop" ] || fail "no desktop entry"
fi
[ -n "$ROOT" ] && chmod -R a-w "$ROOT"

HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR"
AS=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "installed: skipped (root, and no setpriv to become another user)"; exit 0; }
  chown 65534:65534 "$HOMEDIR"
  AS=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
run() {
  env -i PATH=/usr/bin:/bin HOME="$HOMEDIR" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$HOMEDIR/run" \
    "${AS[@]}" "$@"
}
run mkdir -m 700 "$HOMEDIR/run"
touch "$WORK/stamp"
sleep 1

out="$(run "$ROOT/usr/bin/korvex-cli" --version)" || fail "korvex-cli --version"
case "$out" in "korvex-cli "[0-9]*) ;; *) fail "korvex-cli --version prints '$out'";; esac
run "$ROOT/usr/bin/korvex-cli" new "$HOMEDIR/x.fpp" 2>"$WORK/new.err" || { cat "$WORK/new.err" >&2; fail "korvex-cli new"; }
[ -s "$HOMEDIR/x.fpp" ] || fail "korvex-cli new wrote no project"
settings="$HOMEDIR/.config/korvex/Config.Enu/Config.ini"
[ -f "$settings" ] || fail "the user's settings file was not made: $settings"
cmp -s "$settings" "$ROOT/usr/share/korvex/Config.Enu/Config.ini" || fail "the user's settings are not the shipped ones"
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings file (passwords) is not 0600: $(stat -c %a "$settings")"
# The file type's magic rule matches what the program writes.
magic="$(od -An -tx1 -j256 -N6 "$HOMEDIR/x.fpp" | tr -d ' \n')"
[ "$magic" = 000180000000 ] || fail "a new project does not start with the bytes the file type looks for: $magic"
# The catalogues were found in the installed data: nothing failed to load.
if grep -q "Failed" "$WORK/new.err"; then cat "$WORK/new.err" >&2; fail "korvex-cli new reported a failure"; fi
run "$ROOT/usr/bin/korvex-plcsim" --help >/dev/null || fail "korvex-plcsim --help"
# The example's program tests, as the guide runs them, pass on the installed example.
run "$ROOT/usr/bin/korvex-cli" test "$ROOT/usr/share/korvex/examples/conveyor.fpp" \
  "$ROOT/usr/share/korvex/examples/conveyor.test" >"$WORK/tests.out" 2>&1 ||
  { cat "$WORK/tests.out" >&2; fail "the installed example's tests"; }

if [ -x "$ROOT/usr/bin/korvex" ]; then
  out="$(run "$ROOT/usr/bin/korvex" --version)" || fail "korvex --version"
  case "$out" in "korvex "[0-9]*) ;; *) fail "korvex --version prints '$out'";; esac
  run "$ROOT/usr/bin/korvex" --screenshot "$HOMEDIR/s.png" "$HOMEDIR/x.fpp" >"$WORK/shot.log" 2>&1 ||
    { cat "$WORK/shot.log" >&2; fail "korvex --screenshot"; }
  [ -s "$HOMEDIR/s.png" ] || fail "no screenshot"
  [ -f "$HOMEDIR/.config/korvex/RuningRecord.gta" ] || fail "the first-run mark is not in the user's folder"
fi

written="$(find "$ROOT/usr" -newer "$WORK/stamp" -print)"
[ -z "$written" ] || fail "written under the prefix: $written"
echo "installed: ok"
