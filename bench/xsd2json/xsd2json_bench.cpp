// XSD-as-JSON of the largest fixture schema beside bare Expat parses of the same bytes, with
// the ratios printed at the end. Target: the conversion within 2 times the bare parse.
//
// The conversion holds about three times the memory of a bare parse, and the C library hands
// the top of its heap back to the system after each call, so every call pays page faults
// again; on a loaded virtual machine that can cost more than the work itself. The last pair
// of runs keeps the heap (no trimming, no separate mappings) to show the work alone.
//
// usage: xsd2json_bench [SCHEMA_FILE] [benchmark options]
// Without a file, the largest .xsd under the fixtures folder is taken.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "xslt/xsd_to_json.h"

namespace {

std::string gSchema;

std::string largestFixtureSchema() {
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(SORVANI_FIXTURES_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xsd") continue;
        if (entry.file_size() > bestSize) {
            bestSize = entry.file_size();
            best = entry.path().string();
        }
    }
    return best;
}

void expatParse(const std::string& xml, bool withHandlers) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (withHandlers) {
        XML_SetElementHandler(
            parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    }
    XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1);
    XML_ParserFree(parser);
}

void BM_Conversion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(xslt::convertXSD(gSchema));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSchema.size()));
}

void BM_ExpatBare(benchmark::State& state) {
    for (auto _ : state) expatParse(gSchema, false);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSchema.size()));
}

void BM_ExpatEmptyHandlers(benchmark::State& state) {
    for (auto _ : state) expatParse(gSchema, true);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gSchema.size()));
}

void keepHeap() {
    static bool done = false;
    if (done) return;
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    done = true;
}

void BM_ConversionKeptHeap(benchmark::State& state) {
    keepHeap();
    BM_Conversion(state);
}

void BM_ExpatBareKeptHeap(benchmark::State& state) {
    keepHeap();
    BM_ExpatBare(state);
}

// Registration order is run order: the kept-heap pair must come last.
BENCHMARK(BM_Conversion);
BENCHMARK(BM_ExpatBare);
BENCHMARK(BM_ExpatEmptyHandlers);
BENCHMARK(BM_ConversionKeptHeap);
BENCHMARK(BM_ExpatBareKeptHeap);

// Keeps the console output and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        auto time = [&](const char* name) {
            auto found = times_.find(name);
            return found == times_.end() ? 0.0 : found->second;
        };
        double conversion = time("BM_Conversion");
        if (time("BM_ExpatBare") > 0) {
            std::printf("conversion / bare Expat parse: %.2f (target: at most 2)\n",
                        conversion / time("BM_ExpatBare"));
        }
        if (time("BM_ExpatEmptyHandlers") > 0) {
            std::printf("conversion / Expat parse with empty handlers: %.2f\n",
                        conversion / time("BM_ExpatEmptyHandlers"));
        }
        if (time("BM_ExpatBareKeptHeap") > 0) {
            std::printf("with the heap kept: conversion / bare Expat parse: %.2f\n",
                        time("BM_ConversionKeptHeap") / time("BM_ExpatBareKeptHeap"));
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    if (argc > 1 && argv[1][0] != '-') {
        path = argv[1];
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    } else {
        path = largestFixtureSchema();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    gSchema = bytes.str();
    std::printf("schema: %s (%zu bytes)\n", path.c_str(), gSchema.size());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
