#!/usr/bin/env bash
# Builds one of the store's fuzz targets with clang and runs it: "replies" takes any bytes as
# each reply of the release service and as manifest.json, "unpack" as a release archive.
# Usage: fuzz/storage/run.sh replies|unpack [SECONDS] [WORKERS]   (defaults: 600 s, 2 workers)
# Corpus, logs and crashes land in <build>/<target>-run/; keep each crash as a test case in
# tests/storage.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
target="${1:-}"
case "$target" in
  replies | unpack) ;;
  *) echo "usage: $0 replies|unpack [SECONDS] [WORKERS]" >&2; exit 2 ;;
esac
build="${BUILD_DIR:-$root/build/storage-fuzz}"
seconds="${2:-600}"
workers="${3:-2}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DSORVANI_FUZZ=ON -DSORVANI_WINDOW=OFF -DSORVANI_BENCH=OFF >/dev/null
ninja -C "$build" "${target}_fuzz" >/dev/null

work="$build/$target-run"
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"
# The store's log lines would drown libFuzzer's own report, which it writes all the same.
"$build/fuzz/storage/${target}_fuzz" corpus "$here/$target-seeds" -dict="$here/$target.dict" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -jobs="$workers" -workers="$workers" -close_fd_mask=3 -artifact_prefix=artifacts/
