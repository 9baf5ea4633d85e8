#!/usr/bin/env bash
# The manual pages say what the programs' --help says: the same options, and
# for korvex-cli the same commands, with the exit codes. A new option or
# command that is not written into its page fails here, and so does a page
# that keeps one the program no longer has.
set -u
CLI="$1"
BIN="$(dirname "$CLI")"
MAN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../docs/man" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The page's text with roff's escaped hyphens as plain ones; its examples,
# which may use another program's options, are left out.
page() { sed -e 's/\\-/-/g' -e '/^\.SH EXAMPLE/,/^\.SH/{/^\.SH EXAMPLE/d;/^\.SH/!d}' "$MAN/$1.1"; }
options() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

compare_sets() {  # what, help's, page's
  local missing extra
  missing="$(comm -23 <(echo "$2") <(echo "$3"))"
  extra="$(comm -13 <(echo "$2") <(echo "$3"))"
  [ -z "$missing" ] || fail "$1: in --help but not in the manual page: $(echo $missing)"
  [ -z "$extra" ] || fail "$1: in the manual page but not in --help: $(echo $extra)"
}

programs=(korvex-cli korvex-plcsim)
[ -x "$BIN/korvex" ] && programs+=(korvex)
for p in "${programs[@]}"; do
  [ -f "$MAN/$p.1" ] || fail "no manual page $p.1"
  help="$("$BIN/$p" --help)" || fail "$p --help"
  compare_sets "$p options" "$(echo "$help" | options)" "$(page "$p" | options)"
  page "$p" | grep -q '^\.SH EXIT STATUS' || fail "$p.1 has no EXIT STATUS"
  page "$p" | grep -q "^\.TH $(echo "$p" | tr a-z A-Z) 1 " || fail "$p.1 has no title line for section 1"
  # Each page reads without a warning from the formatter, where one is here.
  if command -v groff >/dev/null; then
    warnings="$(groff -man -Tutf8 -ww -z "$MAN/$p.1" 2>&1)"
    [ -z "$warnings" ] || fail "$p.1: $warnings"
  fi
done

# korvex-cli's commands: the entries of its two command lists.
help="$("$CLI" --help)"
help_commands="$(echo "$help" | awk '/^(commands|PLC commands):/{on=1; next} /^[a-z]/{on=0} on && /^  [a-z]/{print $1}' | sort -u)"
page_commands="$(page korvex-cli | awk '/^\.SH COMMANDS/{on=1; next} /^\.SH/{on=0} on && prev ~ /^\.TP/ {sub(/^\.B[I]? /, ""); print $1} {prev=$0}' | sort -u)"
[ -n "$help_commands" ] || fail "no commands read from --help"
compare_sets "korvex-cli commands" "$help_commands" "$page_commands"
for code in 0 1 2; do
  page korvex-cli | awk '/^\.SH EXIT STATUS/{on=1; next} /^\.SH/{on=0} on' | grep -q "^\.B $code\$" ||
    fail "korvex-cli.1 does not explain exit code $code"
done
# The display format names the page lists are those the program takes.
help_formats="$(echo "$help" | awk '/^display formats/{on=1; next} on' | tr ' ' '\n' | grep . | sort -u)"
page_formats="$(page korvex-cli | awk '/^\.SH DISPLAY FORMATS/{on=1; next} /^\.SH/{on=0} on' |
  sed -e 's/([^)]*)//g' | tr ',. ' '\n\n\n' | grep -E '^[a-z]+$' | grep -vxE 'takes|a|name|or|its|number|to|in|this|order|format' | sort -u)"
[ -n "$help_formats" ] || fail "no display formats read from --help"
compare_sets "display formats" "$help_formats" "$page_formats"
echo "man pages: ok"
