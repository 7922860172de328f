#!/usr/bin/env bash
# Runs every suite that handles a service key, and velloria-cli with one, with all of Qt's logging
# switched on, and looks for the keys in everything they wrote: their output, the usage log and the
# crash notes under their home. The key file itself (the store without a secret service) is the one
# place a key may be.
# usage: service_key_in_no_log.sh VELLORIA_CLI TEST_PROGRAM...
set -uo pipefail
cli=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
log=$dir/output.log
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache VELLORIA_HOME=$dir/velloria TMPDIR=$dir/tmp
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=true' QT_MESSAGE_PATTERN=
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$TMPDIR"

for program in "$@"; do
    "$program" >>"$log" 2>&1 || { echo "$program failed; its output:" >&2; cat "$log" >&2; exit 1; }
done
cli_key=vk-test-script-0123456789abcdefghijklmnopqrstuvwxyz
VELLORIA_SERVICE_KEY=$cli_key VELLORIA_CHAT_SERVICE_URL=http://127.0.0.1:9/v1 \
    "$cli" chat "a wish" >>"$log" 2>&1
VELLORIA_SERVICE_KEY=$cli_key VELLORIA_CHAT_SERVICE_URL=http://example.org/v1 \
    "$cli" chat "a wish" >>"$log" 2>&1

# The test keys (the app's, the gateway's service key and its provider key); nothing else in the
# output looks like them.
pattern='(vk-test-[a-z]+|test-service-key|provider-key-zyxw)'
found=$(grep -rEl "$pattern" "$log" "$dir" --exclude=service-key 2>/dev/null || true)
if [ -n "$found" ]; then
    echo "a service key was written to: $found" >&2
    grep -rEn "$pattern" "$log" "$dir" --exclude=service-key | head -5 >&2
    exit 1
fi
lines=$(wc -l <"$log")
[ "$lines" -gt 100 ] || { echo "too little output to judge ($lines lines)" >&2; exit 1; }
echo "ok: no service key in $lines lines of output or in the files left behind"
