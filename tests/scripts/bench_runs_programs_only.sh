#!/usr/bin/env bash
# scripts/bench over a bench folder as the build leaves it: two programs, the autogen folders
# beside them and a file that is not a program. It must run both programs, the NAME filter must
# pick one, and nothing else may be run.
set -euo pipefail
bench_script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bench/bench_export_autogen/include" "$dir/bench/bench_label_fit_autogen"
for name in bench_export bench_label_fit; do
    printf '#!/bin/sh\necho ran %s\n' "$name" > "$dir/bench/$name"
    chmod +x "$dir/bench/$name"
done
echo 'not a program' > "$dir/bench/bench_notes.txt"

all=$(VELLORIA_BUILD_DIR=$dir "$bench_script" --no-build)
[ "$all" = "$(printf 'ran bench_export\nran bench_label_fit')" ] || {
    echo "all benchmarks: unexpected output: $all" >&2
    exit 1
}
one=$(VELLORIA_BUILD_DIR=$dir "$bench_script" --no-build label)
[ "$one" = "ran bench_label_fit" ] || {
    echo "filtered benchmarks: unexpected output: $one" >&2
    exit 1
}
echo ok
