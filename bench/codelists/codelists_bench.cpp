// Loading a code-list folder as the start-up does: a generated 100,000-row CSV list and, when
// SORVANI_XLS_BENCH_FILE names one (bench/codelists/run.sh makes one), a large workbook. Beside
// it a floor in the same run: the same CSV bytes cut at every line feed and ';' into rows of
// strings with no rules at all. Also one constraint check against the large list, the cost a
// validation pays for it, and a secondary check run for each node of a large message.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "xslt/codelists.h"
#include "xslt/csv_reader.h"
#include "xslt/dynamic_checks.h"
#include "xslt/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100'000;

std::string makeCsv() {
    std::string csv = "Code;Omschrijving;Soort;Ingangsdatum;Einddatum;Opmerking\r\n";
    for (int i = 0; i < kRows; ++i) {
        std::string code = std::to_string(100000 + i);
        csv += code + ";Omschrijving van code " + code + ";" + (i % 3 ? "A" : "B") +
               ";20150101;" + (i % 4 ? "" : "20201231") + ";";
        // Every tenth row holds a quoted remark with the separator and an escaped quote.
        if (i % 10 == 0) csv += "\"zie \"\"regel\"\"; versie 2\"";
        csv += "\r\n";
    }
    return csv;
}

struct Folder {
    fs::path root;
    std::string csv;
    bool workbook = false;

    Folder() {
        root = fs::temp_directory_path() / ("codelists_bench_" + std::to_string(::getpid()));
        fs::path lists = root / "bin" / "codelijsten";
        fs::create_directories(lists);
        csv = makeCsv();
        std::ofstream(lists / "groot.csv", std::ios::binary) << csv;
        if (const char* book = std::getenv("SORVANI_XLS_BENCH_FILE")) {
            fs::copy_file(book, lists / "groot.xls", fs::copy_options::overwrite_existing);
            workbook = true;
        }
        std::ofstream(root / "bin" / "constraints.xml");
        fs::create_directories(root / "bin" / "iwmo" / "3.0");
        std::ofstream(root / "bin" / "iwmo" / "3.0" / "constraints.xml")
            << "<c><bericht type=\"WMO301\"><primaryChecks><primaryCheck><codelijst>groot.csv"
               "</codelijst><equals><xpath type=\"string\">//Code</xpath><column>Code</column>"
               "</equals><error>E</error></primaryCheck></primaryChecks></bericht></c>";
        // A secondary equals check without checks of its own, run for each of many nodes.
        fs::create_directories(root / "bin" / "iwmo" / "3.1");
        std::ofstream(root / "bin" / "iwmo" / "3.1" / "constraints.xml")
            << "<c><bericht type=\"WMO301\"><primaryChecks><primaryCheck><codelijst>groot.csv"
               "</codelijst><equals><xpath type=\"string\">//P/Code</xpath><column>Code</column>"
               "</equals><secundaryChecks><secundaryCheck><equals><xpath type=\"string\">//P/Soort"
               "</xpath><column>Soort</column></equals><error>S</error></secundaryCheck>"
               "</secundaryChecks><error>E</error></primaryCheck></primaryChecks></bericht></c>";
        xslt::SetRootDir(root.string());
    }
    ~Folder() { fs::remove_all(root); }
};

Folder& folder() {
    static Folder instance;
    return instance;
}

void BM_FloorSplitCsv(benchmark::State& state) {
    const std::string& csv = folder().csv;
    for (auto _ : state) {
        xslt::CsvRecords rows;
        std::vector<std::string> row;
        std::string_view rest = csv;
        while (!rest.empty()) {
            size_t end = rest.find_first_of(";\n");
            if (end == std::string_view::npos) end = rest.size();
            row.emplace_back(rest.substr(0, end));
            bool lineEnd = end == rest.size() || rest[end] == '\n';
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (lineEnd) {
                rows.push_back(std::move(row));
                row = {};
                row.reserve(6);
            }
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(csv.size()));
}
BENCHMARK(BM_FloorSplitCsv)->Unit(benchmark::kMillisecond);

void BM_ReadCsv(benchmark::State& state) {
    const std::string& csv = folder().csv;
    for (auto _ : state) {
        auto rows = xslt::readCsv(csv);
        if (!rows || rows->size() != kRows + 1) state.SkipWithError("wrong rows");
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(csv.size()));
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_ReadAllCodelijsten(benchmark::State& state) {
    bool workbook = folder().workbook;
    for (auto _ : state) {
        xslt::publishCodeLists(nullptr);
        xslt::ReadAllCodelijsten();
    }
    auto table = xslt::CodeLists();
    state.counters["csv_rows"] = static_cast<double>(table->at("groot.csv").size());
    if (workbook) state.counters["xls_rows"] = static_cast<double>(table->at("groot.xls").size());
}
BENCHMARK(BM_ReadAllCodelijsten)->Unit(benchmark::kMillisecond);

void BM_EqualsCheckAgainstLargeList(benchmark::State& state) {
    folder();  // also when a filter skipped the benchmarks that make it
    xslt::publishCodeLists(nullptr);
    xslt::ReadAllCodelijsten();
    const std::string message = "<r><Code>" + std::to_string(100000 + kRows - 1) + "</Code></r>";
    for (auto _ : state) {
        auto status = xslt::RunDynamicCS("WMO301", message, "iwmo", "3.0");
        if (status) state.SkipWithError(status->text.c_str());
    }
}
BENCHMARK(BM_EqualsCheckAgainstLargeList)->Unit(benchmark::kMillisecond);

// 50,000 selected nodes, each handed to a secondary equals check that has no checks of its
// own: its cost should grow with the message, not with its square.
void BM_SecondaryEqualsPerNode(benchmark::State& state) {
    folder();
    xslt::publishCodeLists(nullptr);
    xslt::ReadAllCodelijsten();
    std::string message = "<r>";
    for (int i = 0; i < 50'000; ++i) message += "<P><Code>100000</Code><Soort>B</Soort></P>";
    message += "</r>";
    for (auto _ : state) {
        auto status = xslt::RunDynamicCS("WMO301", message, "iwmo", "3.1");
        if (status) state.SkipWithError(status->text.c_str());
    }
    state.counters["nodes"] = 50'000;
}
BENCHMARK(BM_SecondaryEqualsPerNode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
