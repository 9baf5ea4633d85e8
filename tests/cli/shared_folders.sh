#!/usr/bin/env bash
# A second local user plants things in a shared sticky folder (as /tmp is)
# and in folders of their own, and waits for this user's commands to write
# there: a pipe at an export's name, a pipe at a project's lock, a file of
# theirs anyone may write, a link to their folder on the way to a new
# project, a backup folder of theirs holding a link, links at the simulated
# PLC's state file. Each write is refused, naming the path, or goes where
# this user meant, owned by this user; nothing reaches the other user.
# Meanwhile this user's own pipes, "-", /dev/stdout and /dev/fd/N still work.
# Needs root to make the second user; skipped otherwise.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

if [ "$(id -u)" -ne 0 ]; then
  echo "shared folders: skipped (the second user is made with useradd, which needs root)"
  exit 0
fi
command -v useradd >/dev/null && command -v setpriv >/dev/null || {
  echo "shared folders: skipped (no useradd or setpriv)"
  exit 0
}
OTHER="kvxo$$"
useradd -M -N -d /nonexistent -s /usr/sbin/nologin "$OTHER" 2>"$DIR/useradd.err" || {
  echo "shared folders: skipped (useradd failed: $(cat "$DIR/useradd.err"))"
  exit 0
}
READER=""
finish() {
  [ -n "$READER" ] && kill "$READER" 2>/dev/null
  # Whatever still runs as the other user goes before the user does.
  pkill -KILL -u "$OTHER" 2>/dev/null
  cleanup
  userdel -f "$OTHER" 2>/dev/null
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
AS=(setpriv --reuid="$OTHER" --regid="$(id -g "$OTHER")" --clear-groups --)
as_other() { "${AS[@]}" "$@"; }

chmod 755 "$DIR"
S="$DIR/shared"
mkdir "$S" && chmod 1777 "$S"
P="$DIR/p.fpp"
cp "$EXAMPLE" "$P"
# Every command is bounded: a hang is a failure, not a stuck test.
cli() { timeout 20 "$CLI" "$@" >"$DIR/out" 2>"$DIR/err"; }
expect_refused() {  # WHAT EXIT TEXT
  [ "$2" -eq 1 ] || fail "$1: exit $2 instead of 1: $(cat "$DIR/err")"
  grep -qF -- "$3" "$DIR/err" || fail "$1: the message does not say \"$3\": $(cat "$DIR/err")"
}
owner_mode() { stat -c '%U %a' "$1"; }

# 1. Another user's pipe at an export's name, with that user reading it.
as_other mkfifo -m 666 "$S/f.txt"
as_other bash -c 'exec timeout 15 cat "$1" >/dev/null' - "$S/f.txt" &
READER=$!
cli export "$P" "$S/f.txt"
expect_refused "export to another user's pipe" $? "the file exists (--force replaces it): $S/f.txt"
cli --force export "$P" "$S/f.txt"
expect_refused "export --force to another user's pipe" $? \
  "$S/f.txt: A Pipe, Terminal Or Device Of Another User Is Not Written."
kill "$READER" 2>/dev/null; wait "$READER" 2>/dev/null; READER=""

# One's own pipe with nobody reading fails at once instead of waiting.
mkfifo "$DIR/own.fifo"
cli --force export "$P" "$DIR/own.fifo"
expect_refused "export to a pipe nobody reads" $? "$DIR/own.fifo: No Program Reads From This Pipe."
cli new "$DIR/own.fifo"
expect_refused "new over a pipe" $? "the file exists (--force replaces it): $DIR/own.fifo"
# ... and with a reader, given --force, it is written.
cat "$DIR/own.fifo" >"$DIR/from.fifo" &
cli --force export "$P" "$DIR/own.fifo" || fail "export --force to one's own pipe: $(cat "$DIR/err")"
wait $!
[ -s "$DIR/from.fifo" ] || fail "nothing came through one's own pipe"
# The descriptors the shell opened: -, /dev/stdout and /dev/fd/N.
timeout 20 "$CLI" export "$P" - | cmp -s - "$DIR/from.fifo" || fail "export to - differs"
timeout 20 "$CLI" export "$P" /dev/stdout | cmp -s - "$DIR/from.fifo" || fail "export to /dev/stdout differs"
timeout 20 "$CLI" export "$P" >(cat >"$DIR/subst.txt") || fail "export to /dev/fd/N failed"
for _ in $(seq 50); do cmp -s "$DIR/subst.txt" "$DIR/from.fifo" && break; sleep 0.1; done
cmp -s "$DIR/subst.txt" "$DIR/from.fifo" || fail "export to /dev/fd/N differs"

# 2. A pipe at a project's lock does not hold the window up.
cp "$P" "$S/p.fpp"
as_other mkfifo -m 666 "$S/.p.fpp.lock"
if [ -x "$BIN/korvex" ]; then
  QT_QPA_PLATFORM=offscreen timeout 60 "$BIN/korvex" --screenshot "$DIR/shot.png" "$S/p.fpp" \
    >"$DIR/out" 2>"$DIR/err" </dev/null
  rc=$?
  [ $rc -eq 0 ] || fail "the window with a pipe at the lock: exit $rc: $(cat "$DIR/err")"
  [ -s "$DIR/shot.png" ] || fail "the window with a pipe at the lock drew nothing"
  [ -p "$S/.p.fpp.lock" ] || fail "the other user's pipe at the lock was replaced"
fi

# 3. Root replacing another user's file that anyone may write: the new file
#    is root's, and gives the password to nobody else; a PDF loses the
#    write access of others.
as_other bash -c 'echo theirs >"$1" && chmod 666 "$1"' - "$S/c.txt"
cli --force export "$P" "$S/c.txt" || fail "export over another user's 0666 file: $(cat "$DIR/err")"
[ "$(owner_mode "$S/c.txt")" = "root 600" ] || fail "the export with the password is $(owner_mode "$S/c.txt")"
if [ -x "$BIN/korvex" ]; then
  as_other bash -c 'echo theirs >"$1" && chmod 666 "$1"' - "$S/c.pdf"
  timeout 60 "$BIN/korvex" --print-pdf "$S/c.pdf" "$P" >"$DIR/out" 2>"$DIR/err" </dev/null ||
    fail "print over another user's 0666 file: $(cat "$DIR/err")"
  [ "$(owner_mode "$S/c.pdf")" = "root 644" ] || fail "the PDF is $(owner_mode "$S/c.pdf")"
fi
# A file of another user that only they may write keeps its owner; the
# password still reaches nobody else.
echo theirs >"$DIR/kept.txt" && chown "$OTHER" "$DIR/kept.txt" && chmod 644 "$DIR/kept.txt"
cli --force export "$P" "$DIR/kept.txt" || fail "export over another user's 0644 file: $(cat "$DIR/err")"
[ "$(owner_mode "$DIR/kept.txt")" = "$OTHER 600" ] || fail "the replaced 0644 file is $(owner_mode "$DIR/kept.txt")"

# 4. A folder link of another user on the way to a new file.
mkdir "$DIR/theirs" && chown "$OTHER" "$DIR/theirs" && chmod 777 "$DIR/theirs"
as_other ln -s "$DIR/theirs" "$S/dir"
cli new "$S/dir/new.fpp"
expect_refused "new through another user's folder link" $? \
  "$S/dir: A Link In A Shared Folder Owned By Another User Is Not Followed."
[ ! -e "$DIR/theirs/new.fpp" ] || fail "the project went into the other user's folder"
# One's own folder link there is followed.
mkdir "$DIR/mine" && ln -s "$DIR/mine" "$S/mydir"
cli new "$S/mydir/new.fpp" || fail "new through one's own folder link: $(cat "$DIR/err")"
[ -f "$DIR/mine/new.fpp" ] || fail "the project did not go through one's own folder link"
[ "$(owner_mode "$DIR/mine/new.fpp")" = "root 600" ] || fail "a new project is $(owner_mode "$DIR/mine/new.fpp")"

# 5 and 6. A simulated PLC whose state file sits in the shared folder, where
#    the other user planted links at its name and at the old temporary name.
echo "notes" >"$DIR/victim.txt"
as_other ln -s "$DIR/victim.txt" "$S/st.tmp"
start_simulator --state "$S/st"
run flash || fail "flash with the state in a shared folder: $(cat "$DIR/err")"
[ "$(cat "$DIR/victim.txt")" = "notes" ] || fail "the flash went through the other user's link"
[ "$(owner_mode "$S/st")" = "root 600" ] || fail "the simulator's state is $(owner_mode "$S/st")"
rm -f "$S/st"
as_other ln -s "$DIR/victim.txt" "$S/st"
run flash
grep -q "$S/st: A Link In A Shared Folder Owned By Another User Is Not Followed." "$DIR/sim.out" ||
  fail "the simulator did not refuse the link at its state: $(cat "$DIR/sim.out")"
[ "$(cat "$DIR/victim.txt")" = "notes" ] || fail "the flash went through the other user's link at the state"

# A backup folder of the other user's, holding a link to this user's notes.
mkdir "$S/line1" && chown "$OTHER" "$S/line1" && chmod 777 "$S/line1"
as_other ln -s "$DIR/victim.txt" "$S/line1/station-001.txt"
run backup "$S/line1" --stations 1
expect_refused "backup into another user's folder" $? \
  "the folder belongs to another user or others may write to it (--force writes there anyway): $S/line1"
run backup "$S/line1" --stations 1 --force
expect_refused "backup --force into another user's folder with a link" $? \
  "$S/line1/station-001.txt: A Link In A Shared Folder Owned By Another User Is Not Followed."
[ "$(cat "$DIR/victim.txt")" = "notes" ] || fail "the backup went through the other user's link"
[ "$(owner_mode "$S/line1/station-001.fpp")" = "root 600" ] ||
  fail "the station's project is $(owner_mode "$S/line1/station-001.fpp")"
# The folder itself as another user's link.
as_other ln -s "$DIR/theirs" "$S/line2"
run backup "$S/line2" --stations 1 --force
expect_refused "backup into another user's folder link" $? \
  "$S/line2: A Link In A Shared Folder Owned By Another User Is Not Followed."
[ ! -e "$DIR/theirs/station-001.fpp" ] || fail "the backup went into the other user's folder"
# One's own private folder still takes the backup.
run backup "$DIR/line" --stations 1 || fail "backup into one's own folder: $(cat "$DIR/err")"
[ -f "$DIR/line/station-001.fpp" ] && [ -f "$DIR/line/station-001.txt" ] || fail "backup: $(ls "$DIR/line")"
echo "shared folders: ok"
