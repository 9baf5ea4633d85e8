#!/usr/bin/env bash
# The example projects: the generator writes exactly the files in examples/,
# and they open, list and count as described.
set -u
CLI="$1"
BIN="$(dirname "$CLI")"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
EXAMPLES="$HERE/../../examples"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

for lang in en zh; do
  name=conveyor; [ "$lang" = zh ] && name=conveyor_zh
  "$BIN/korvex-make-example" "$DIR/$name.fpp" "$lang" 2>"$DIR/err" || fail "generator ($lang): $(cat "$DIR/err")"
  cmp -s "$DIR/$name.fpp" "$EXAMPLES/$name.fpp" || fail "examples/$name.fpp differs from what the generator writes"
  "$CLI" check "$EXAMPLES/$name.fpp" >"$DIR/out" 2>"$DIR/err" || fail "check $name: $(cat "$DIR/err")"
done
"$BIN/korvex-make-example" >/dev/null 2>&1; [ $? -eq 2 ] || fail "the generator without a file is bad usage"

"$CLI" list "$EXAMPLES/conveyor.fpp" >"$DIR/out" 2>"$DIR/err" || fail "list: $(cat "$DIR/err")"
grep -qx "  1,0 F TON #30 40001 #1" "$DIR/out" || fail "no timer in: $(cat "$DIR/out")"
grep -qx "  2,0 F CTU #100 40002" "$DIR/out" || fail "no counter in: $(cat "$DIR/out")"
grep -qx "  0,0 A 10001 V" "$DIR/out" || fail "no seal-in link"
grep -q "^Network 1: Warning horn" "$DIR/out" || fail "no network comment"
"$CLI" info "$EXAMPLES/conveyor.fpp" >"$DIR/out" 2>"$DIR/err" || fail "info: $(cat "$DIR/err")"
grep -qx "networks: 4" "$DIR/out" || fail "networks"
grep -qx "reference comments: 9" "$DIR/out" || fail "reference comments"
grep -qx "network comments: 3" "$DIR/out" || fail "network comments"
grep -qx "drops: 1" "$DIR/out" || fail "drops"
"$CLI" --lang zh list "$EXAMPLES/conveyor_zh.fpp" >"$DIR/out" 2>"$DIR/err" || fail "list zh: $(cat "$DIR/err")"
grep -qx "Network 0: 输送带电机: 启动和停止按钮, 自锁" "$DIR/out" || fail "zh comment: $(head -2 "$DIR/out")"
echo "cli example: ok"
