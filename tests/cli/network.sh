#!/usr/bin/env bash
# A line of three simulated PLCs (stations 1, 2 and 5) behind a real ser2net
# on loopback, reached raw over TCP and over Telnet with serial port control:
# transfers give the same bytes as on the pseudo-terminal itself, a scan
# finds exactly the three stations, a backup keeps each one's program, and
# its comparison names the station whose program changed.
set -u
CLI="$1"
source "$(dirname "$0")/simulator.bash"

command -v ser2net >/dev/null || fail "ser2net is not installed (scripts/setup installs it)"

S2N_PID=""
stop_all() {
  if [ -n "$S2N_PID" ]; then
    kill "$S2N_PID" 2>/dev/null
    wait "$S2N_PID" 2>/dev/null
  fi
  cleanup
}
trap stop_all EXIT

start_simulator --stations 1,2,5

# Two free loopback ports: ser2net gets a fresh pair when one was taken meanwhile.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
started=""
for _ in 1 2 3 4 5; do
  RAW=$(shuf -i 20000-45000 -n 1)
  RFC=$((RAW + 1))
  port_free "$RAW" && port_free "$RFC" || continue
  cat >"$DIR/ser2net.yaml" <<YAML
connection: &raw
  accepter: tcp,127.0.0.1,$RAW
  connector: serialdev,$DEV,19200e81,local
  options:
    kickolduser: true
connection: &rfc
  accepter: telnet(rfc2217),tcp,127.0.0.1,$RFC
  connector: serialdev,$DEV,19200e81,local
  options:
    kickolduser: true
YAML
  ser2net -n -d -c "$DIR/ser2net.yaml" >"$DIR/ser2net.out" 2>&1 &
  S2N_PID=$!
  for _ in $(seq 50); do
    ! port_free "$RAW" && ! port_free "$RFC" && { started=yes; break; }
    kill -0 "$S2N_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  kill "$S2N_PID" 2>/dev/null; wait "$S2N_PID" 2>/dev/null; S2N_PID=""
done
[ -n "$started" ] || fail "ser2net did not start: $(cat "$DIR/ser2net.out" 2>/dev/null)"

TCP="tcp://127.0.0.1:$RAW"
TEL="rfc2217://127.0.0.1:$RFC"
# Like run, on another device.
on() {
  local device="$1"
  shift
  "$CLI" "$@" --password "" --device "$device" >"$DIR/out" 2>"$DIR/err"
  local rc=$?
  # Both accepters share one serial device, which ser2net lets go only once
  # the connection that held it has closed and drained: a connection made on
  # the other accepter before then finds the device in use. One client after
  # another, as a real line is used, not two at once.
  case "$device" in tcp://* | rfc2217://*) sleep 1 ;; esac
  return $rc
}

# Each station gets the example by another way; every way reads back the same bytes.
on "$TCP" download "$EXAMPLE" --station 1 --no-flash --no-run --write-map || fail "download over tcp: $(cat "$DIR/err")"
on "$TEL" download "$EXAMPLE" --station 2 --no-flash --no-run --write-map || fail "download over rfc2217: $(cat "$DIR/err")"
on "$DEV" download "$EXAMPLE" --station 5 --no-flash --no-run --write-map || fail "download on the pty: $(cat "$DIR/err")"
for s in 1 2 5; do
  on "$DEV" upload "$DIR/pty-$s.fpp" --station "$s" || fail "upload of $s on the pty: $(cat "$DIR/err")"
  on "$TCP" upload "$DIR/tcp-$s.fpp" --station "$s" || fail "upload of $s over tcp: $(cat "$DIR/err")"
  on "$TEL" upload "$DIR/tel-$s.fpp" --station "$s" || fail "upload of $s over rfc2217: $(cat "$DIR/err")"
  cmp "$DIR/pty-$s.fpp" "$DIR/tcp-$s.fpp" || fail "station $s over tcp differs from the pty"
  cmp "$DIR/pty-$s.fpp" "$DIR/tel-$s.fpp" || fail "station $s over rfc2217 differs from the pty"
  cmp "$DIR/pty-1.fpp" "$DIR/pty-$s.fpp" || fail "station $s does not hold what was downloaded"
done
"$CLI" diff "$EXAMPLE" "$DIR/pty-1.fpp" >/dev/null
[ $? -le 1 ] || fail "the upload is no project"

# The scan finds exactly the three, on either kind of device.
for device in "$TCP" "$TEL"; do
  on "$device" scan --stations 1-8 || fail "scan over $device: $(cat "$DIR/err")"
  [ "$(awk '{print $2}' "$DIR/out" | tr '\n' ' ')" = "1: 2: 5: " ] || fail "scan over $device found: $(cat "$DIR/out")"
  grep -q "^station   2: stopped, 4 networks" "$DIR/out" || fail "station 2's report: $(cat "$DIR/out")"
done
on "$TCP" scan --stations 3-4,6-8; [ $? -eq 1 ] || fail "a scan where nobody answers should exit 1"
[ -s "$DIR/out" ] && fail "nobody answered, yet: $(cat "$DIR/out")"

# A backup of the line holds what each upload gave.
on "$TEL" backup "$DIR/line" --stations 1,2,5 || fail "backup: $(cat "$DIR/err")"
[ "$(ls "$DIR/line" | tr '\n' ' ')" = "station-001.fpp station-001.txt station-002.fpp station-002.txt station-005.fpp station-005.txt " ] ||
  fail "the backup holds: $(ls "$DIR/line")"
for s in 1 2 5; do
  cmp "$DIR/pty-$s.fpp" "$DIR/line/station-00$s.fpp" || fail "the backup of station $s differs from its upload"
  "$CLI" export "$DIR/pty-$s.fpp" - --no-password | cmp - "$DIR/line/station-00$s.txt" || fail "station $s's text form"
done
[ "$(wc -l <"$DIR/out")" -eq 3 ] || fail "one summary line a station: $(cat "$DIR/out")"

# Without a list: the stations with a backup in the folder.
on "$TCP" backup "$DIR/line" --compare || fail "an unchanged line compared as: $(cat "$DIR/out" "$DIR/err")"
grep -qx "station 2: equal" "$DIR/out" || fail "compare said: $(cat "$DIR/out")"

# Station 2 gets another program: only it is named, with its networks.
"$CLI" new "$DIR/other.fpp" 2>/dev/null || fail "new project"
on "$DEV" download "$DIR/other.fpp" --station 2 --no-flash --no-run --write-map || fail "download: $(cat "$DIR/err")"
on "$TCP" backup "$DIR/line" --compare; rc=$?
[ $rc -eq 1 ] || fail "a changed station should give 1, not $rc: $(cat "$DIR/out" "$DIR/err")"
grep -qx "station 2: changed" "$DIR/out" || fail "station 2 was not named: $(cat "$DIR/out")"
grep -q "^station 2: [-~+] network" "$DIR/out" || fail "its networks were not named: $(cat "$DIR/out")"
grep -qx "station 1: equal" "$DIR/out" && grep -qx "station 5: equal" "$DIR/out" || fail "the others: $(cat "$DIR/out")"
# A station that fails is reported and the others still run.
on "$TEL" backup "$DIR/again" --stations 1,3,5; [ $? -eq 1 ] || fail "a backup with a silent station should exit 1"
[ "$(ls "$DIR/again" | tr '\n' ' ')" = "station-001.fpp station-001.txt station-005.fpp station-005.txt " ] ||
  fail "the backup around a silent station holds: $(ls "$DIR/again")"
grep -qx "station 3: failed" "$DIR/err" || fail "the silent station was not reported: $(cat "$DIR/err")"
# A station without a backup is trouble, not a difference.
on "$TCP" backup "$DIR/line" --compare --stations 2,3; [ $? -eq 2 ] || fail "a missing backup should give 2"

# Nobody at the address: a quick failure that names it, and no file.
start=$(date +%s)
on tcp://127.0.0.1:9 upload "$DIR/none.fpp"; rc=$?
[ $rc -eq 1 ] || fail "an unreachable server should exit 1, not $rc"
[ $(( $(date +%s) - start )) -le 10 ] || fail "the unreachable server took $(( $(date +%s) - start )) s"
grep -q "tcp://127.0.0.1:9: Connection refused" "$DIR/err" || fail "the failure does not name the address: $(cat "$DIR/err")"
[ -e "$DIR/none.fpp" ] && fail "a failed upload wrote a file"
exit 0
