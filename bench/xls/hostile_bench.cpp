// Workbooks shaped to make a reader slow: cells filed from the last column to the first,
// spans that all reach the far end of their row, and spans that overlap. Each is made here
// and written to a temporary file. "walk" reads it with the reader alone, every row to its
// last column as the code-list loader needs it (the header row column by column, the others
// by their texts); "loader" loads it as a code list, as at start-up. Any of them, like any
// workbook of up to 10 MB, should read in well under 2 s in a Release build; "of_2s" is the
// share of those 2 s that the reading took.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "builders.h"
#include "xlsparser/xls/xls.h"
#include "xslt/codelist_workbook.h"

namespace {

using namespace xlstest;

// Every column of rows 0 ... rows-1 as a BLANK, the last column first.
std::vector<Bytes> backwardBlanks(uint16_t rows) {
    std::vector<Bytes> out;
    for (uint16_t r = 0; r < rows; ++r) {
        out.push_back(rowRecord(r, 0, 65535));
        for (uint32_t c = 65536; c-- > 0;) out.push_back(blankRecord(r, static_cast<uint16_t>(c)));
    }
    return out;
}

// Every row holds one short MULBLANK that claims to reach column 65534.
std::vector<Bytes> blankToTheEndInEveryRow() {
    std::vector<Bytes> out;
    for (uint32_t r = 0; r < 65536; ++r) {
        const auto row = static_cast<uint16_t>(r);
        out.push_back(rowRecord(row, 0, 65535));
        out.push_back(mulblankRecord(row, 0, 65534, 2));
    }
    return out;
}

// MULBLANKs starting at every column from the last to the first, each reaching column 65534.
std::vector<Bytes> backwardBlanksToTheEnd(uint16_t rows) {
    std::vector<Bytes> out;
    for (uint16_t r = 0; r < rows; ++r) {
        out.push_back(rowRecord(r, 0, 65535));
        for (uint32_t c = 65534; c-- > 0;) {
            out.push_back(mulblankRecord(r, static_cast<uint16_t>(c), 65534, 2));
        }
    }
    return out;
}

// Numbers under MULRKs whose spans overlap their neighbours', filed from the last to the first,
// with a RK of its own between each pair.
std::vector<Bytes> backwardOverlappingNumbers(uint16_t rows) {
    std::vector<Bytes> out;
    for (uint16_t r = 0; r < rows; ++r) {
        out.push_back(rowRecord(r, 0, 65535));
        for (uint32_t c = 65529; c > 0; c -= 3) {
            const auto first = static_cast<uint16_t>(c);
            out.push_back(mulrkRecord(r, first, static_cast<uint16_t>(first + 5), {c, c + 1, c + 2}));
            out.push_back(rkRecord(r, static_cast<uint16_t>(first + 1), 0, 2));
        }
    }
    return out;
}

struct Shape {
    const char* name;
    std::function<std::vector<Bytes>()> records;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"backward BLANKs, 8 rows of 65536", [] { return backwardBlanks(8); }},
        {"MULBLANK to column 65534 in every row", blankToTheEndInEveryRow},
        {"backward MULBLANKs to column 65534, 8 rows", [] { return backwardBlanksToTheEnd(8); }},
        {"backward overlapping MULRKs and RKs, 10 rows", [] { return backwardOverlappingNumbers(10); }},
    };
    return all;
}

std::string writeWorkbook(const Shape& shape, size_t index) {
    const std::vector<uint8_t> bytes =
        buildCfb({{u"Workbook", workbookStream({xfRecord(0)}, {{"Blad1", shape.records()}})}});
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sorvani-hostile-" + std::to_string(index) + ".xls"))
            .string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The reading's processor time as a share of the 2 s that any workbook of up to 10 MB may take.
void countBudget(benchmark::State& state, const std::string& path, std::clock_t spent) {
    const double seconds =
        static_cast<double>(spent) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["of_2s"] = seconds / 2;
}

void walk(benchmark::State& state, const std::string& path) {
    size_t texts = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        auto wb = xls::Open(path, "utf-16");
        xls::WorkSheet* sheet = wb.ok() && wb.value() ? wb.value()->GetSheet(0) : nullptr;
        if (sheet == nullptr) {
            state.SkipWithError("workbook cannot be opened");
            return;
        }
        texts = 0;
        for (int r = 0; r <= 65535; ++r) {
            const xls::Row* row = sheet->Row(r);
            if (row == nullptr) break;
            if (r == 0) {
                for (int c = 0; c < row->LastCol(); ++c) benchmark::DoNotOptimize(row->Col(c));
                continue;
            }
            row->forEachText(row->LastCol(), [&texts](int, std::string&& text) {
                benchmark::DoNotOptimize(text);
                ++texts;
            });
        }
    }
    countBudget(state, path, std::clock() - start);
    state.counters["texts"] = static_cast<double>(texts);
}

void loadCodeList(benchmark::State& state, const std::string& path) {
    size_t cells = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const xslt::CodeList rows = xslt::readWorkbookCodeList(path);
        cells = 0;
        for (const auto& row : rows) cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
    countBudget(state, path, std::clock() - start);
    state.counters["cells"] = static_cast<double>(cells);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < shapes().size(); ++i) {
        paths.push_back(writeWorkbook(shapes()[i], i));
        const std::string name = shapes()[i].name;
        benchmark::RegisterBenchmark(("walk: " + name).c_str(), walk, paths.back())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("loader: " + name).c_str(), loadCodeList, paths.back())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& path : paths) std::remove(path.c_str());
    return 0;
}
