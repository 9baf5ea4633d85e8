#!/usr/bin/env bash
# korvex-cli export, import and diff: the round trip to the very bytes, a
# damaged text that writes nothing, diff's exit codes, and the git textconv.
set -u
CLI="$1"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
FIXTURE="$HERE/data/conveyor.fpp"
fail() { echo "FAIL: $*" >&2; exit 1; }
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

# Export to stdout and to a file give the same text; nothing else on stdout.
"$CLI" export "$FIXTURE" >"$DIR/stdout.txt" 2>"$DIR/err" || fail "export: $(cat "$DIR/err")"
[ -s "$DIR/err" ] && fail "export wrote to stderr: $(cat "$DIR/err")"
head -n 1 "$DIR/stdout.txt" | grep -qx "format korvex-project 1" || fail "the text does not start with its format line"
"$CLI" export "$FIXTURE" "$DIR/file.txt" 2>"$DIR/err" || fail "export to a file: $(cat "$DIR/err")"
cmp -s "$DIR/stdout.txt" "$DIR/file.txt" || fail "export to stdout and to a file differ"
"$CLI" export "$FIXTURE" "$DIR/file.txt" 2>"$DIR/err" && fail "export replaced a file without --force"
grep -q "the file exists" "$DIR/err" || fail "export did not say why: $(cat "$DIR/err")"

# Import gives back the file byte for byte, from a file and from stdin.
"$CLI" import "$DIR/file.txt" "$DIR/back.fpp" 2>"$DIR/err" || fail "import: $(cat "$DIR/err")"
cmp "$FIXTURE" "$DIR/back.fpp" || fail "import did not give back the exported file"
"$CLI" import - "$DIR/stdin.fpp" <"$DIR/file.txt" 2>"$DIR/err" || fail "import from stdin: $(cat "$DIR/err")"
cmp "$FIXTURE" "$DIR/stdin.fpp" || fail "import from stdin differs"

# A damaged text names its line and writes nothing.
sed 's/^  1,0 B 10002$/  1,0 B 1000X/' "$DIR/file.txt" >"$DIR/bad.txt"
line=$(grep -n "1000X" "$DIR/bad.txt" | cut -d: -f1)
"$CLI" import "$DIR/bad.txt" "$DIR/bad.fpp" 2>"$DIR/err" && fail "a damaged text was imported"
grep -q "^Line $line: expected a coil or discrete input" "$DIR/err" || fail "no line number: $(cat "$DIR/err")"
grep -q "File : $DIR/bad.txt" "$DIR/err" || fail "the failure does not name the text"
[ -e "$DIR/bad.fpp" ] && fail "a failed import left a file"

# diff: 0 equal, 1 different (the differences on stdout), 2 trouble.
"$CLI" diff "$FIXTURE" "$DIR/back.fpp" >"$DIR/out" 2>&1 || fail "diff of equal projects returned $?"
[ -s "$DIR/out" ] && fail "diff of equal projects printed: $(cat "$DIR/out")"
sed "s/^config 25 Port1Setting .*/config 25 Port1Setting 2/" "$DIR/file.txt" | "$CLI" import - "$DIR/changed.fpp" 2>/dev/null ||
  fail "import of a changed text"
"$CLI" diff "$FIXTURE" "$DIR/changed.fpp" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 1 ] || fail "diff of different projects did not return 1"
printf '%s\n' "- config 25 Port1Setting 1" "+ config 25 Port1Setting 2" | diff -u - "$DIR/out" >&2 || fail "diff output"
"$CLI" diff "$FIXTURE" "$DIR/missing.fpp" >"$DIR/out" 2>"$DIR/err"
[ $? -eq 2 ] || fail "diff with a missing file did not return 2"
grep -q "File : $DIR/missing.fpp" "$DIR/err" || fail "diff did not name the missing file"

# The textconv lines of docs/text-format.md make git diff show the text.
if command -v git >/dev/null; then
  REPO="$DIR/repo"
  git init -q "$REPO" && cd "$REPO" || fail "git init"
  git config user.email t@example.invalid && git config user.name t
  echo '*.fpp diff=korvex' >.gitattributes
  git config diff.korvex.textconv "$CLI export --no-password"
  cp "$FIXTURE" p.fpp && git add . && git commit -qm one
  cp "$DIR/changed.fpp" p.fpp
  git diff >"$DIR/gitdiff" || fail "git diff"
  grep -qx -- "-config 25 Port1Setting 1" "$DIR/gitdiff" || fail "git diff shows no text: $(head "$DIR/gitdiff")"
  grep -qx -- "+config 25 Port1Setting 2" "$DIR/gitdiff" || fail "git diff shows no new line"
fi
echo "text: ok"
