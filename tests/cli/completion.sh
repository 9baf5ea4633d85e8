#!/usr/bin/env bash
# The bash completion of korvex-cli offers what --help lists: every command,
# each command's options, the link options for the PLC commands, the display
# format names, and project files where a project is expected.
set -u
CLI="$1"
SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../packaging/bash-completion" && pwd)/korvex-cli"
fail() { echo "FAIL: $*" >&2; exit 1; }
LIB=/usr/share/bash-completion/bash_completion
[ -f "$LIB" ] || { echo "completion: skipped ($LIB is not installed)"; exit 0; }
# shellcheck disable=SC1090
source "$LIB"
# shellcheck disable=SC1090
source "$SCRIPT"

# The offers for the command line "$@", the last word being completed.
offers() {
  COMP_WORDS=(korvex-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _korvex_cli korvex-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | grep . | sort -u
}
lacking() {  # what, wanted words, offered words
  local missing
  missing="$(comm -23 <(echo "$2" | sort -u) <(echo "$3"))"
  [ -z "$missing" ] || fail "$1: not offered: $(echo $missing)"
}

help="$("$CLI" --help)"
commands="$(echo "$help" | awk '/^(commands|PLC commands):/{on=1; next} /^[a-z]/{on=0} on && /^  [a-z]/{print $1}' | sort -u)"
[ "$(offers "")" = "$commands" ] || fail "commands offered: $(offers "" | tr '\n' ' '), --help lists: $(echo $commands)"
lacking "global options" "$(echo "$help" | sed -n '/^options:/,/^$/p' | grep -o -- '--[a-z][a-z-]*')" "$(offers --)"

link="$(echo "$help" | sed -n '/^link options/,/^$/p' | grep -o -- '--[a-z][a-z-]*')"
plc="$(echo "$help" | awk '/^PLC commands:/{on=1; next} /^[a-z]/{on=0} on && /^  [a-z]/{print $1}')"
# Each command's entry (its line and those below it) and its options.
for c in $commands; do
  own="$(echo "$help" | awk -v c="$c" '/^  [a-z]/{on = ($1 == c)} /^[a-z]/{on=0} on' | grep -o -- '--[a-z][a-z-]*')"
  case " $(echo $plc) " in *" $c "*) own="$own $link" ;; esac
  [ -z "$(echo $own)" ] && continue
  lacking "options of $c" "$(echo $own | tr ' ' '\n')" "$(offers "$c" --)"
done

formats="$(echo "$help" | awk '/^display formats/{on=1; next} on' | tr ' ' '\n' | grep . | sort -u)"
[ "$(offers watch 00001 --format "")" = "$formats" ] || fail "formats offered: $(offers watch 00001 --format "" | tr '\n' ' ')"
[ "$(offers watch 00001 --format long)" = "$(echo "$formats" | grep '^long')" ] || fail "format prefix"
[ "$(offers --lang "")" = "$(printf 'en\nzh')" ] || fail "languages"

# Files: a project where one is expected, any file for import's text.
dir="$(mktemp -d)"; trap 'rm -rf "$dir"' EXIT
touch "$dir/plant.fpp" "$dir/notes.txt" "$dir/plant.test"
cd "$dir"
[ "$(offers test "")" = "plant.fpp" ] || fail "test offers as its project: $(offers test "" | tr '\n' ' ')"
[ "$(offers test plant.fpp "")" = "plant.test" ] || fail "test offers as its tests: $(offers test plant.fpp "" | tr '\n' ' ')"
[ "$(offers check "")" = "plant.fpp" ] || fail "check offers: $(offers check "" | tr '\n' ' ')"
[ "$(offers import "")" = "$(printf 'notes.txt\nplant.fpp\nplant.test')" ] || fail "import offers: $(offers import "" | tr '\n' ' ')"
echo "completion: ok"
