#!/usr/bin/env bash
# The layer check passes on the tree as it is, and fails, naming the line,
# when an include goes against either order: a core folder including one
# above it, a window folder including one above it, a pane including another
# pane, the core including the window or the simulated PLC, the simulated
# PLC including the window, a folder in no order.
set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
CHECK="$ROOT/scripts/check-layers"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CHECK" >/dev/null 2>&1 || { "$CHECK"; fail "the tree as it is should pass"; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# FILE (under src/) | LINE added to it | text the refusal must contain
cases=(
  "core/common/crc16.cpp|#include \"core/link/frame.h\"|core/link is above core/common"
  "core/ladder/model.cpp|#include \"core/project/project_data.h\"|core/project is above core/ladder"
  "core/link/frame.cpp|#include \"core/session/startup.h\"|core/session is above core/link"
  "core/common/crc16.cpp|#include \"ui/base/ui_text.h\"|the core includes nothing outside src/core"
  "ui/base/ui_font.cpp|#include \"ui/widgets/report_list.h\"|ui/widgets is above ui/base"
  "ui/widgets/report_list.cpp|#include \"ui/panes/output/output_message_frm.h\"|ui/panes is above ui/widgets"
  "ui/panes/latch/latch_coil_frm.cpp|#include \"ui/panes/status/status_info_frm.h\"|a pane includes no other pane"
  "ui/render/ladder_draw.cpp|#include \"app/screenshot.h\"|the window includes only the core, the simulated PLC and itself"
  "plcsim/scan_engine.cpp|#include \"ui/base/ui_text.h\"|the simulated PLC includes only the core and itself"
  "core/common/crc16.cpp|#include \"plcsim/scan_engine.h\"|the core includes nothing outside src/core"
  "core/common/crc16.cpp|#include \"core/gadgets/gadget.h\"|folder core/gadgets is in no order"
  "core/common/crc16.cpp|#include <ui/base/pane_ids.h>|the core includes nothing outside src/core"
  "core/common/crc16.cpp|#include \"../../ui/base/ui_text.h\"|the core includes nothing outside src/core"
  "core/common/crc16.cpp|#include \"../link/frame.h\"|core/link is above core/common"
  "core/common/crc16.cpp|#include \"../../../x.h\"|an include reaches outside src/"
  "cli/text_commands.cpp|#include \"ui/base/ui_text.h\"|korvex-cli includes only the core, the simulated PLC and itself"
  "app/main.cpp|#include \"cli/cli_command.h\"|the desktop program includes the window, the core, the simulated PLC and itself"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  rm -rf "$WORK/src"
  cp -r "$ROOT/src" "$WORK/src"
  [ -f "$WORK/src/$file" ] || fail "fixture file src/$file is gone: pick another"
  printf '%s\n' "$line" >>"$WORK/src/$file"
  out="$(KORVEX_LAYERS_SRC="$WORK/src" "$CHECK" 2>&1)" && fail "adding '$line' to $file should fail the check"
  case "$out" in
    *"$file:"*"$want"*) ;;
    *) fail "adding '$line' to $file: expected '$want' naming the line, got: $out" ;;
  esac
done

# A window file that includes a lower folder and the core stays allowed.
rm -rf "$WORK/src"
cp -r "$ROOT/src" "$WORK/src"
printf '%s\n' '#include "ui/base/ui_text.h"' '#include "core/session/startup.h"' >>"$WORK/src/ui/shell/main_frame.cpp"
printf '%s\n' '#include "plcsim/program_test_run.h"' >>"$WORK/src/ui/shell/main_frame.cpp"
KORVEX_LAYERS_SRC="$WORK/src" "$CHECK" >/dev/null 2>&1 || fail "the shell may include ui/base, the core and the simulated PLC"

# The build refuses what crosses parts: a core file compiled with the core's
# include path cannot reach the window's headers, while its own resolve.
BUILD="$(cd "$(dirname "$1")/.." && pwd)"
COMMANDS="$BUILD/compile_commands.json"
if [ -f "$COMMANDS" ]; then
  entry="$(grep -F '"command"' "$COMMANDS" | grep -F 'src/core/common/crc16.cpp' | head -n1)"
  [ -n "$entry" ] || fail "no compile command for src/core/common/crc16.cpp in $COMMANDS"
  mapfile -t paths < <(grep -oE -- '-I[^ ]+|-isystem [^ ]+' <<<"$entry")
  flags=()
  for p in "${paths[@]}"; do
    # shellcheck disable=SC2206
    flags+=($p)
  done
  printf '%s\n' '#include "core/common/crc16.h"' >"$WORK/own.cpp"
  c++ -std=c++20 -fsyntax-only "${flags[@]}" "$WORK/own.cpp" 2>"$WORK/own.err" ||
    fail "the core's own header does not compile with the core's include path: $(cat "$WORK/own.err")"
  for probe in '#include <ui/base/pane_ids.h>' '#include "ui/base/pane_ids.h"' '#include "plcsim/scan_engine.h"' \
    '#include "cli/cli_command.h"'; do
    printf '%s\n' "$probe" >"$WORK/probe.cpp"
    c++ -std=c++20 -fsyntax-only "${flags[@]}" "$WORK/probe.cpp" 2>"$WORK/probe.err" &&
      fail "with the core's include path, '$probe' compiles"
    grep -q "No such file or directory" "$WORK/probe.err" || fail "'$probe' failed otherwise: $(cat "$WORK/probe.err")"
  done
else
  echo "layers: no $COMMANDS, the build's part skipped"
fi
echo "layers: ok"
