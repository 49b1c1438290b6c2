// Reads a large workbook end to end as the code-list loader does: open, first sheet, every
// row and column. The workbook is named by SORVANI_XLS_BENCH_FILE (compare.sh makes one).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "xlsparser/xls/xls.h"

namespace {

void BM_ReadLargeWorkbook(benchmark::State& state) {
    const char* path = std::getenv("SORVANI_XLS_BENCH_FILE");
    if (path == nullptr) {
        state.SkipWithError("set SORVANI_XLS_BENCH_FILE to a workbook (bench/xls/compare.sh makes one)");
        return;
    }
    size_t cells = 0;
    for (auto _ : state) {
        auto wb = xls::Open(path, "utf-16");
        if (!wb.ok() || !wb.value()) {
            state.SkipWithError("workbook cannot be opened");
            return;
        }
        xls::WorkSheet* sheet = wb.value()->GetSheet(0);
        cells = 0;
        for (int r = 0; sheet != nullptr && r <= 65535; ++r) {
            xls::Row* row = sheet->Row(r);
            if (row == nullptr) break;
            for (int c = 0; c < row->LastCol(); ++c) {
                std::string text = row->Col(c);
                benchmark::DoNotOptimize(text);
                ++cells;
            }
        }
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_ReadLargeWorkbook)->Unit(benchmark::kMillisecond);

// The parts of that reading: the globals alone, and the globals with the sheet's records.
void BM_OpenOnly(benchmark::State& state) {
    const char* path = std::getenv("SORVANI_XLS_BENCH_FILE");
    if (path == nullptr) {
        state.SkipWithError("set SORVANI_XLS_BENCH_FILE");
        return;
    }
    const bool parseSheet = state.range(0) != 0;
    for (auto _ : state) {
        auto wb = xls::Open(path, "utf-16");
        if (!wb.ok() || !wb.value()) {
            state.SkipWithError("workbook cannot be opened");
            return;
        }
        if (parseSheet) benchmark::DoNotOptimize(wb.value()->GetSheet(0));
    }
}
BENCHMARK(BM_OpenOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
