# Sourced by the shell tests that run the desktop program headless: finds
# korvex beside korvex-cli ($1), gives it a scratch home, settings, data and
# runtime folder of its own ($WORK, removed at exit), and names the example
# ($PROJECT). Without the desktop program (the thread-sanitizer build leaves
# it out) the test says so and passes.
BIN="$(cd "$(dirname "$1")" && pwd)"
KORVEX="$BIN/korvex"
if [ ! -x "$KORVEX" ]; then
  echo "no desktop program in this build: nothing to check"
  exit 0
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -m 700 "$WORK/runtime"
export QT_QPA_PLATFORM=offscreen HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
  XDG_RUNTIME_DIR="$WORK/runtime"
PROJECT="$BIN/examples/conveyor.fpp"
