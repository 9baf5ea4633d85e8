#!/usr/bin/env bash
# korvex --screenshot and --print-pdf show no window, so nobody could answer
# a message box: each box is written to stderr with its text, the run goes
# on with the box's default answer, and a box that reports a failure makes
# the exit status non-zero. Needs the desktop program, which the
# thread-sanitizer build leaves out.
set -u
source "$(dirname "$0")/desktop.bash"

# The program beside a data folder without its settings file: the program
# finds its data beside itself, so it is linked (or copied) into a folder of
# the test's own.
mkdir -p "$WORK/bin/Config.Enu"
ln "$KORVEX" "$WORK/bin/korvex" 2>/dev/null || cp "$KORVEX" "$WORK/bin/korvex"
cp "$BIN/Config.Enu/Function.ini" "$BIN/Config.Enu/Module.ini" "$WORK/bin/Config.Enu/"
NOSETTINGS="$WORK/bin/korvex"

# name | program | arguments | exit status | text on stderr | the output file is made
cases=(
  "project missing|$KORVEX|--screenshot $WORK/missing.png $WORK/nosuch.fpp|1|File Can Not Be Opened|$WORK/missing.png"
  "settings file missing|$NOSETTINGS|--screenshot $WORK/nosettings.png $PROJECT|1|Load Config File Error|$WORK/nosettings.png"
  "settings file missing, pdf|$NOSETTINGS|--print-pdf $WORK/nosettings.pdf $PROJECT|1|Load Config File Error|$WORK/nosettings.pdf"
  "nothing to report|$KORVEX|--screenshot $WORK/fine.png $PROJECT|0||$WORK/fine.png"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name program args status text out <<<"$row"
  rm -f "$WORK/bin/Config.Enu/Config.ini"
  # shellcheck disable=SC2086
  timeout 60 "$program" $args >"$WORK/out.log" 2>"$WORK/err.log"
  got=$?
  [ "$got" -ne 124 ] || fail "$name: still waiting after 60 s (on a box?)"
  [ "$got" -eq "$status" ] || fail "$name: exit $got, not $status: $(cat "$WORK/err.log")"
  if [ -n "$text" ]; then
    grep -q "^korvex: .*$text" "$WORK/err.log" || fail "$name: the box's text is not on stderr: $(cat "$WORK/err.log")"
  else
    grep -q "^korvex: " "$WORK/err.log" && fail "$name: a box was reported: $(cat "$WORK/err.log")"
  fi
  [ -s "$out" ] || fail "$name: $out was not written"
done
echo "headless boxes: ok"
