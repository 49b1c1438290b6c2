#!/usr/bin/env bash
# Release build of the code-list benchmark, with a large workbook made by Gnumeric's ssconvert
# (60,000 rows) when one is not named by SORVANI_XLS_BENCH_FILE.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/codelists-release}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANI_WINDOW=OFF >/dev/null
ninja -C "$build" codelists_bench >/dev/null

if [[ -z "${SORVANI_XLS_BENCH_FILE:-}" ]] && command -v ssconvert >/dev/null; then
  book="$build/codelists-bench-large.xls"
  if [[ ! -f "$book" ]]; then
    /usr/bin/python3 - "$build/codelists-bench-large.csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("Code,Omschrijving,Ingangsdatum,Einddatum\n")
    for i in range(1, 60000):
        f.write("%d,Omschrijving nummer %d,01-01-2015,%s\n" % (i, i, "" if i % 2 else "31-12-2020"))
PY
    ssconvert -T Gnumeric_Excel:excel_biff8 "$build/codelists-bench-large.csv" "$book" 2>/dev/null
  fi
  export SORVANI_XLS_BENCH_FILE="$book"
fi
"$build/bench/codelists/codelists_bench" "$@"
