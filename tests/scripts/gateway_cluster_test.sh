#!/usr/bin/env bash
# scripts/gateway-cluster with real programs: a 2-copy cluster must answer /healthz and a
# streamed chat with the key it prints through HAProxy, a picture made through HAProxy must be
# served by each copy (they keep them in Redis), and SIGINT must stop every program it
# started and remove its temporary folder. Wrong arguments get the usage, a program that cannot
# start one line and exit 1. The shipped HAProxy configuration keeps the shape the script edits.
# Usage: gateway_cluster_test.sh SCRIPT BUILD_DIR HAPROXY_CFG
set -euo pipefail
script=$1
build=$2
haproxy_cfg=$3

work=$(mktemp -d)
mkdir "$work/tmp"
runner=
descendants=()
cleanup() {
    [ -z "$runner" ] || kill -TERM "$runner" 2>/dev/null || true
    wait 2>/dev/null || true
    [ ${#descendants[@]} -eq 0 ] || kill -KILL "${descendants[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/out "$work"/err; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}
# Polls CHECK every 50 ms until it succeeds or SECONDS pass.
poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}
all_of_tree() {
    local pid
    for pid in $(pgrep -P "$1"); do
        echo "$pid"
        all_of_tree "$pid"
    done
}
# Runs the command with its output in out and err, and keeps its exit status in status.
run() {
    if "$@" >"$work/out" 2>"$work/err"; then status=0; else status=$?; fi
}
none_alive() {
    local pid
    for pid in "$@"; do
        ! kill -0 "$pid" 2>/dev/null || return 1
    done
}

# The configuration as the cluster tools expect it: one bind line, plain server lines.
[ "$(grep -c '^    bind ' "$haproxy_cfg")" = 1 ] ||
    fail "the HAProxy configuration needs exactly one bind line"
servers=$(grep '^    server ' "$haproxy_cfg") || fail "the HAProxy configuration has no server line"
! grep -v -E '^    server [^ ]+ [^ ]+:[0-9]+ check$' <<<"$servers" ||
    fail "server lines must be just 'server NAME HOST:PORT check'"

for args in 0 17 abc "1 2" "--no-build 3x"; do
    # shellcheck disable=SC2086
    run "$script" $args
    [ $status = 2 ] && grep -q '^usage: scripts/gateway-cluster' "$work/err" ||
        fail "arguments '$args': expected the usage and exit 2, got exit $status"
done

# A machine without redis-server: one line naming the package.
mkdir "$work/bin"
ln -s "$(command -v dirname)" "$work/bin/dirname"
run env PATH="$work/bin" "$BASH" "$script" --no-build 1
[ "$status" = 1 ] && [ "$(cat "$work/err")" = \
    "gateway-cluster: redis-server is not installed (Debian package: redis-server)" ] ||
    fail "without redis-server: exit $status"

# A copy that cannot start: one line with its last words, and what had started is stopped.
mkdir -p "$work/broken/gateway" "$work/broken/tests/support"
printf '#!/bin/sh\necho "velloria-gateway: [server] listen is taken" >&2\nexit 2\n' \
    >"$work/broken/gateway/velloria-gateway"
chmod +x "$work/broken/gateway/velloria-gateway"
ln -s "$build/tests/support/velloria-fake-provider" "$work/broken/tests/support/"
run env TMPDIR="$work/tmp" VELLORIA_BUILD_DIR="$work/broken" timeout 60 "$script" --no-build 1
[ "$status" = 1 ] && [ "$(cat "$work/err")" = \
    "gateway-cluster: gateway copy 1 did not start: velloria-gateway: [server] listen is taken" ] ||
    fail "a copy that does not start: exit $status"
[ -z "$(ls -A "$work/tmp")" ] || fail "a failed start left its temporary folder"
! pgrep -f "$work/broken/" >/dev/null || fail "a failed start left the fake provider running"

# The cluster itself.
TMPDIR=$work/tmp VELLORIA_BUILD_DIR=$build timeout --foreground 120 "$script" --no-build 2 \
    >"$work/out" 2>"$work/err" &
runner=$!
poll 60 grep -q '^  point the app at: ' "$work/out" || fail "the cluster did not print its address"
address=$(sed -n 's/^  point the app at: //p' "$work/out")
key=$(sed -n 's/^  service key: //p' "$work/out")
[[ $address =~ ^http://127\.0\.0\.1:[0-9]+$ ]] || fail "address: $address"
[[ $key =~ ^vk-cluster-[0-9a-f]{48}$ ]] || fail "service key: $key"
script_pid=$(pgrep -P "$runner")
mapfile -t descendants < <(all_of_tree "$script_pid")
# Redis, the provider, two copies and HAProxy.
[ ${#descendants[@]} -ge 5 ] || fail "expected at least 5 programs, found: ${descendants[*]}"

healthy() {
    local answer
    answer=$(curl -s -o "$work/health" -w '%{http_code} %{content_type}' --max-time 5 \
        "$address/healthz")
    [ "$answer" = "200 application/json" ] && grep -q '"status" *: *"ok"' "$work/health"
}
poll 10 healthy || fail "GET /healthz through HAProxy: $(cat "$work/health" 2>/dev/null)"

chat() {
    curl -s -o "$work/chat" -w '%{http_code}' --max-time 30 -H "Authorization: Bearer $1" \
        -H 'Content-Type: application/json' \
        -d '{"messages": [{"role": "user", "content": "Write a thank-you note"}], "stream": true}' \
        "$address/v1/chat/completions"
}
status=$(chat "$key")
[ "$status" = 200 ] && grep -q 'garden' "$work/chat" &&
    [ "$(grep -v '^$' "$work/chat" | tail -n 1)" = "data: [DONE]" ] ||
    fail "streamed chat with the printed key: HTTP $status: $(head -c 400 "$work/chat")"
status=$(chat vk-cluster-not-the-key)
[ "$status" = 401 ] || fail "chat with another key: HTTP $status"

status=$(curl -s -o "$work/generate" -w '%{http_code}' --max-time 30 -d 'prompt=a garden party' \
    "$address/generate")
picture=$(sed -n 's|.*/images/\([0-9a-f]*\.png\)".*|\1|p' "$work/generate")
[ "$status" = 200 ] && [ -n "$picture" ] || fail "/generate: HTTP $status: $(cat "$work/generate")"
for copy in $(sed -n 's/^  copy [0-9]*: \(127\.0\.0\.1:[0-9]*\) .*/\1/p' "$work/out"); do
    answer=$(curl -s -o "$work/picture" -w '%{http_code} %{content_type}' --max-time 10 \
        "http://$copy/images/$picture")
    [ "$answer" = "200 image/png" ] || fail "the picture from the copy on $copy: $answer"
done

kill -INT "$script_pid"
poll 30 none_alive "$script_pid" || fail "the script did not stop on SIGINT"
wait "$runner" && status=0 || status=$?
runner=
[ "$status" = 130 ] || fail "exit status after SIGINT: $status"
poll 5 none_alive "${descendants[@]}" ||
    fail "programs left running: $(ps -o pid=,args= -p "$(IFS=,; echo "${descendants[*]}")")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the temporary folder was left: $(ls -A "$work/tmp")"
echo ok
