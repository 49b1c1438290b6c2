#!/usr/bin/env bash
# Builds the workbook reader's fuzz target with clang and runs it, seeded with the workbook
# fixtures. Usage: fuzz/xls/run.sh [SECONDS] [WORKERS]   (defaults: 600 s, 2 workers)
# Crashes land in build/xls-fuzz/artifacts/; keep each as a regression case in the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/xls-fuzz"
seconds="${1:-600}"
workers="${2:-2}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DSORVANI_SANITIZE=ON -DSORVANI_FUZZ=ON -DSORVANI_WINDOW=OFF -DSORVANI_BENCH=OFF >/dev/null
ninja -C "$build" xls_fuzz >/dev/null

mkdir -p "$build/corpus" "$build/seeds" "$build/artifacts"
cp "$root"/tests/fixtures/xls/*.xls "$build/seeds/"
cd "$build"
./fuzz/xls/xls_fuzz corpus seeds -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -jobs="$workers" -workers="$workers" -artifact_prefix=artifacts/
