#!/usr/bin/env bash
# The user guide and the README name only pictures that are committed, every
# committed picture of the guide is named by it, and each is a real PNG.
# (scripts/screenshots makes them; this only checks that none is missing.)
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$HERE/../.."
fail() { echo "FAIL: $*" >&2; exit 1; }
errors=0

# Image links ![text](path): the paths, one a line, relative to the document.
pictures() { grep -o '!\[[^]]*\]([^)]*)' "$1" | sed 's/.*](\([^)]*\))/\1/'; }

check_document() {
  local doc="$1" base count=0 bad=0
  base="$(dirname "$doc")"
  [ -f "$doc" ] || fail "$doc is missing"
  while IFS= read -r picture; do
    count=$((count + 1))
    case "$picture" in
      http:* | https:*) echo "FAIL: $doc links a picture outside the repository: $picture" >&2; bad=1; continue ;;
    esac
    local file="$base/$picture"
    if [ ! -f "$file" ]; then
      echo "FAIL: $doc names $picture, which does not exist" >&2
      bad=1
    elif [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
      echo "FAIL: $picture is not a PNG" >&2
      bad=1
    fi
  done < <(pictures "$doc")
  echo "$count"
  return "$bad"
}

guide_count="$(check_document "$ROOT/docs/guide.md")" || errors=1
[ "$guide_count" -ge 20 ] || fail "docs/guide.md names only $guide_count pictures"
readme_count="$(check_document "$ROOT/README.md")" || errors=1
[ "$readme_count" -ge 1 ] || fail "README.md shows no picture of the program"
# The README's first screen: a picture within its first 30 lines.
head -n 30 "$ROOT/README.md" | grep -q '!\[[^]]*\](docs/guide/[^)]*\.png)' ||
  fail "README.md has no picture of the program on its first screen"
grep -q '(docs/guide.md)' "$ROOT/README.md" || fail "README.md does not link docs/guide.md"

# No picture left behind that the guide no longer shows.
named="$(pictures "$ROOT/docs/guide.md"; pictures "$ROOT/README.md" | sed 's|^docs/||')"
for file in "$ROOT"/docs/guide/*.png; do
  name="guide/$(basename "$file")"
  grep -qxF "$name" <<<"$named" || { echo "FAIL: docs/$name is shown nowhere" >&2; errors=1; }
done

# Pictures stay small: the whole set under 1 MB.
size="$(du -sk "$ROOT/docs/guide" | cut -f1)"
[ "$size" -lt 1024 ] || fail "docs/guide holds ${size} KB of pictures"

[ "$errors" -eq 0 ] || exit 1
echo "guide pictures: $guide_count in the guide, $readme_count in the README"
