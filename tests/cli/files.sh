#!/usr/bin/env bash
# korvex-cli writing files: "-" and /dev/stdout receive the text, a pipe is
# written (given --force) and stays a pipe, another user's link planted in a shared sticky
# folder is refused, and a full disk or a folder without permission names the
# system's reason and keeps the old file. Parts that need root (another
# owner, a small tmpfs) say so and are skipped without it.
set -u
CLI="$1"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
FIXTURE="$HERE/data/conveyor.fpp"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
MNT=""
cleanup() {
  [ -n "$MNT" ] && umount "$MNT" 2>/dev/null
  rm -rf "$DIR"
}
trap cleanup EXIT
cd "$DIR" || fail "no scratch folder"

"$CLI" export "$FIXTURE" >want.txt 2>err || fail "export: $(cat err)"

# "-" is standard output, as import reads standard input from "-"; no file "-" is made.
"$CLI" export "$FIXTURE" - >dash.txt 2>err || fail "export to -: $(cat err)"
cmp -s want.txt dash.txt || fail "export to - differs from export to stdout"
[ -e ./- ] && fail "export to - made a file named -"

# /dev/stdout, through a pipe and into a file; it stays the link it was.
"$CLI" --force export "$FIXTURE" /dev/stdout 2>err | cat >piped.txt
cmp -s want.txt piped.txt || fail "/dev/stdout through a pipe: $(cat err)"
"$CLI" export "$FIXTURE" /dev/stdout >redirected.txt 2>err || fail "export to /dev/stdout without --force: $(cat err)"
cmp -s want.txt redirected.txt || fail "/dev/stdout into a file"
[ -L /dev/stdout ] || fail "/dev/stdout is no longer a link"

# A named pipe is something that is there: written only with --force, then
# it gets the text and stays a pipe.
mkfifo pipe
timeout 20 "$CLI" export "$FIXTURE" pipe 2>err && fail "export to a pipe without --force"
grep -q "the file exists (--force replaces it): pipe" err || fail "export to a pipe without --force: $(cat err)"
cat pipe >from-pipe.txt &
reader=$!
timeout 20 "$CLI" --force export "$FIXTURE" pipe 2>err || fail "export to a pipe: $(cat err)"
wait "$reader"
cmp -s want.txt from-pipe.txt || fail "the pipe did not receive the text"
[ -p pipe ] || fail "the pipe was replaced"

# An ordinary file still needs --force; a refused one stays as it was.
echo keep >kept.txt
"$CLI" export "$FIXTURE" kept.txt 2>err && fail "a file was replaced without --force"
[ "$(cat kept.txt)" = keep ] || fail "the refused file changed"

# A folder this user may not write: the system's reason and the file are named.
mkdir -m 0755 open
mkdir -m 0555 open/locked
as_other=()
[ "$(id -u)" -eq 0 ] && as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 0755 "$DIR"
"${as_other[@]}" "$CLI" new "$DIR/open/locked/p.fpp" >out 2>err && fail "new in a locked folder succeeded"
grep -qx " Reason : Parse File Failed. - File Can Not Be Created. - $DIR/open/locked/p.fpp: Permission denied" err ||
  fail "the refusal said: $(cat err)"

# The desktop program's start removes what a killed window or save left:
# its temporaries that no running process holds and that are not fresh.
KORVEX="$(dirname "$CLI")/korvex"
if [ -x "$KORVEX" ]; then
  mkdir -m 700 tmp runtime data
  old() { echo partial >"$1" && touch -d '2 hours ago' "$1"; }
  old tmp/Korvex.Dead01
  old tmp/Korvex.Live02
  echo partial >tmp/Korvex.Newer3
  mkdir -p data/korvex
  old data/korvex/.recovery.list.saving-42
  # This shell stands for the live window that holds its temporary.
  exec 9<tmp/Korvex.Live02
  flock -x 9 || fail "cannot lock"
  QT_QPA_PLATFORM=offscreen HOME="$DIR" TMPDIR="$DIR/tmp" XDG_CONFIG_HOME="$DIR/config" XDG_DATA_HOME="$DIR/data" \
    XDG_RUNTIME_DIR="$DIR/runtime" timeout 60 "$KORVEX" --screenshot shot.png >korvex.log 2>&1 9<&- ||
    fail "korvex --screenshot: $(cat korvex.log)"
  exec 9<&-
  [ -e tmp/Korvex.Dead01 ] && fail "a killed window's temporary was left"
  [ -e data/korvex/.recovery.list.saving-42 ] && fail "a killed save's temporary was left"
  [ -e tmp/Korvex.Live02 ] || fail "a live window's temporary was removed"
  [ -e tmp/Korvex.Newer3 ] || fail "a fresh temporary was removed"
else
  echo "skip: no desktop program in this build"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "skip: a link of another owner and a small tmpfs need root"
  echo "files: ok"
  exit 0
fi

# Another user's link planted in a shared sticky folder is refused at write
# time, even with --force; the victim's file stays as it was. One's own
# link there is written through.
mkdir -m 1777 shared
echo secret >private.fpp
chmod 0600 private.fpp
ln -s "$DIR/private.fpp" shared/up.txt
chown -h 65534:65534 shared/up.txt
"$CLI" --force export "$FIXTURE" shared/up.txt 2>err && fail "a planted link was followed"
grep -qx "File Can Not Be Written. - shared/up.txt: A Link In A Shared Folder Owned By Another User Is Not Followed." err ||
  fail "the refusal said: $(cat err)"
[ "$(cat private.fpp)" = secret ] || fail "the file behind the planted link changed"
[ -L shared/up.txt ] || fail "the planted link was replaced"
chown -h 0:0 shared/up.txt
"$CLI" --force export "$FIXTURE" shared/up.txt 2>err || fail "one's own link: $(cat err)"
cmp -s want.txt private.fpp || fail "one's own link was not written through"
[ -L shared/up.txt ] || fail "one's own link was replaced"

# A full disk: the old file stays whole, no temporary is left, the reason is named.
MNT="$DIR/small"
mkdir "$MNT"
if ! mount -t tmpfs -o size=20k tmpfs "$MNT" 2>/dev/null; then
  MNT=""
  echo "skip: cannot mount a small tmpfs here"
  echo "files: ok"
  exit 0
fi
"$CLI" new "$MNT/p.fpp" 2>err || fail "new on the tmpfs: $(cat err)"
cp "$MNT/p.fpp" before.fpp
"$CLI" --force new "$MNT/p.fpp" 2>err && fail "a save onto a full disk succeeded"
grep -qx " Reason : Parse File Failed. - File Can Not Be Written. - $MNT/p.fpp: No space left on device" err ||
  fail "the full disk said: $(cat err)"
cmp -s before.fpp "$MNT/p.fpp" || fail "the old file changed"
[ "$(ls -A "$MNT")" = p.fpp ] || fail "left behind: $(ls -A "$MNT")"
echo "files: ok"
