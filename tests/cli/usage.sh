#!/usr/bin/env bash
# korvex-cli exit codes for help, bad usage and version.
set -u
CLI="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CLI" --help >/dev/null || fail "--help should exit 0"
"$CLI" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no command should exit 2"
"$CLI" no-such-command >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown command should exit 2"
"$CLI" --bogus version >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown option should exit 2"
out="$("$CLI" version)" || fail "version should exit 0"
case "$out" in *5.12.1*) ;; *) fail "version prints '$out'";; esac
echo "cli usage: ok"
