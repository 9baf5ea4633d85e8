#!/usr/bin/env bash
# korvex --screenshot with --pane and --dialog, as scripts/screenshots uses
# them: a pane or a dialog alone (a picture smaller than the window), and an
# unknown name refused with the names it takes. Needs the desktop program,
# which the thread-sanitizer build leaves out.
set -u
source "$(dirname "$0")/desktop.bash"

# Width and height of a PNG from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

shot() {
  local name="$1"
  shift
  timeout 60 "$KORVEX" --screenshot "$WORK/$name.png" "$@" "$PROJECT" >"$WORK/$name.log" 2>&1 ||
    fail "$name: exit $? $(cat "$WORK/$name.log")"
  [ "$(head -c 8 "$WORK/$name.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$name: not a PNG"
}

shot window
read -r ww wh <<<"$(size "$WORK/window.png")"
[ "$ww" -eq 1280 ] && [ "$wh" -eq 800 ] || fail "the window is ${ww}x${wh}, not 1280x800"
for args in "--pane tree" "--pane output" "--dialog about" "--dialog open-failed"; do
  name="${args##* }"
  # shellcheck disable=SC2086
  shot "$name" $args
  read -r w h <<<"$(size "$WORK/$name.png")"
  [ "$w" -gt 100 ] && [ "$h" -gt 50 ] && [ "$w" -lt "$ww" ] && [ "$h" -lt "$wh" ] ||
    fail "$args gives ${w}x${h}, not a picture of that alone"
done

for args in "--pane nosuch" "--dialog nosuch"; do
  # shellcheck disable=SC2086
  timeout 60 "$KORVEX" --screenshot "$WORK/bad.png" $args "$PROJECT" >"$WORK/bad.log" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "$args: exit $status, not 2"
  grep -q "takes one of:" "$WORK/bad.log" || fail "$args: no list of names: $(cat "$WORK/bad.log")"
  [ ! -e "$WORK/bad.png" ] || fail "$args: wrote a picture"
done
echo "screenshot options: ok"
