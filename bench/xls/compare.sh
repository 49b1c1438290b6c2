#!/usr/bin/env bash
# Reads one large workbook with our reader (sorvani-xlsdump, release build), with
# python3-xlrd and with catdoc's xls2csv, and prints the processor time of each and the ratios.
# Usage: bench/xls/compare.sh [WORKBOOK | dated]   (without one, a 60000-row sheet is made with
# xlwt, or with Gnumeric's ssconvert when xlwt is missing; "dated" makes 60000 rows of 10
# columns, a fifth of the cells dates, with make_dated_workbook.py)
# With CALLGRIND=1 it also counts the instructions of each under valgrind, which a busy
# machine does not disturb (takes a few minutes).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/xls-release}"
runs="${RUNS:-5}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANI_WINDOW=OFF >/dev/null
ninja -C "$build" sorvani-xlsdump xls_bench >/dev/null

book="${1:-$build/bench-large.xls}"
if [[ "$book" == dated ]]; then
  book="$build/bench-dated.xls"
  [[ -f "$book" ]] || /usr/bin/python3 "$root/bench/xls/make_dated_workbook.py" "$book"
fi
if [[ ! -f "$book" ]]; then
  if /usr/bin/python3 -c 'import xlwt' 2>/dev/null; then
    /usr/bin/python3 "$root/tests/fixtures/xls/make_fixtures.py" "$build" >/dev/null
  elif command -v ssconvert >/dev/null; then
    /usr/bin/python3 - "$build/bench-large.csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("code,omschrijving,bedrag,status\n")
    for i in range(1, 60000):
        f.write("%d,Omschrijving nummer %d,%s,%s\n" % (i, i, i * 1.25, "actief" if i % 2 else "vervallen"))
PY
    ssconvert -T Gnumeric_Excel:excel_biff8 "$build/bench-large.csv" "$book" 2>/dev/null
  else
    echo "skipped: no workbook given and neither python3-xlwt nor ssconvert to make one" >&2
    exit 0
  fi
fi
echo "workbook: $book ($(stat -c %s "$book") bytes)"

SORVANI_XLS_BENCH_FILE="$book" "$build/bench/xls/xls_bench" --benchmark_min_time=1 2>/dev/null | grep -E 'BM_|^-' || true

/usr/bin/python3 - "$runs" "$book" "$build/tools/xlsdump/sorvani-xlsdump" <<'PY'
import os, shutil, subprocess, sys
runs, book, dump = int(sys.argv[1]), sys.argv[2], sys.argv[3]

# Processor time (user + system) of the child, best of the runs: unlike wall time it hardly
# moves when other work shares the machine.
def best(cmd):
    times = []
    for _ in range(runs):
        child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        if status != 0:
            raise subprocess.CalledProcessError(status, cmd)
        times.append(usage.ru_utime + usage.ru_stime)
    return min(times)

ours = best([dump, book])
print("sorvani-xlsdump  %8.1f ms" % (ours * 1000))
xlrd_code = ("import sys, xlrd\n"
             "b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
             "rows = [s.row_values(r) for r in range(s.nrows)]\n")
try:
    xl = best(["/usr/bin/python3", "-c", xlrd_code, book])
    print("python3-xlrd     %8.1f ms   ours is %.1f times faster" % (xl * 1000, xl / ours))
    # Inside one process, without interpreter start and first-touch costs, next to the
    # in-process benchmark above.
    warm = subprocess.run(["/usr/bin/python3", "-c",
                           "import sys, time, xlrd\n"
                           "best = 1e9\n"
                           "for _ in range(%d):\n"
                           "    t = time.process_time()\n"
                           "    b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
                           "    rows = [s.row_values(r) for r in range(s.nrows)]\n"
                           "    best = min(best, time.process_time() - t)\n"
                           "print(best)\n" % runs, book], check=True, capture_output=True, text=True)
    print("python3-xlrd in one process  %8.1f ms (compare BM_ReadLargeWorkbook's CPU time)"
          % (float(warm.stdout) * 1000))
except subprocess.CalledProcessError:
    print("python3-xlrd     not available")
if shutil.which("xls2csv"):
    x2c = best(["xls2csv", book])
    print("xls2csv          %8.1f ms   ours is %.2f times its speed" % (x2c * 1000, x2c / ours))
else:
    print("xls2csv          not available")
PY

if [[ "${CALLGRIND:-0}" == 1 ]] && command -v valgrind >/dev/null; then
  count() {
    local out; out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
    grep '^summary:' "$out" | awk '{print $2}'
    rm -f "$out"
  }
  ours=$(count "$build/tools/xlsdump/sorvani-xlsdump" "$book")
  x2c=$(count xls2csv "$book")
  xl=$(count /usr/bin/python3 -c 'import sys, xlrd
b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)
rows = [s.row_values(r) for r in range(s.nrows)]' "$book")
  awk -v o="$ours" -v c="$x2c" -v x="$xl" 'BEGIN {
    printf "instructions: sorvani-xlsdump %d, xls2csv %d (%.2f times ours), python3-xlrd %d (%.1f times ours)\n", o, c, c / o, x, x / o }'
fi
