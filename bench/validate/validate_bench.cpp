// Validate on a fixture message, beside
// - the floor: the bare libxml2/libxslt calls that any validation must make (compile the
//   schema, read and validate the message, compile the rule sheet, apply it), and
// - xmllint --schema and xsltproc run as processes on the same files.
// Prints each time and the ratios against the floor. The engine's "took" log lines go to
// standard error; run with 2>/dev/null for the table alone.
//
// Instruction counts, which stay the same on a loaded machine:
//   valgrind --tool=callgrind --collect-atstart=no validate_bench --instructions CASE N
// runs CASE (floor, validate, validate-without-constraints) once to warm up and then N times
// with collection on; the total divided by N is the figure per run.

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "common/base64.h"
#include "xslt/codelists.h"
#include "xslt/engine.h"
#include "xslt/validate.h"

namespace {

const std::string kProgram = std::string(SORVANI_FIXTURES_DIR) + "/program";
const std::string kMessagePath =
    std::string(SORVANI_FIXTURES_DIR) + "/messages/iwmo-3.0/wmo301-rule-findings.xml";
const std::string kSchema = kProgram + "/bin/iwmo/3.0/XSD/3.0.0/WMO301.xsd";
const std::string kSheet = kProgram + "/bin/iwmo/3.0/XSLT/wmo/3_0/all.xsl";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void quiet(void*, const char*, ...) {}

// Validate's own release with the constraints file of the fixture release.
std::string programWithConstraints() {
    xslt::init();
    xslt::SetRootDir(kProgram);
    xslt::ReadAllCodelijsten();
    return kProgram;
}

// The same release with a constraints file without checks: Validate's own steps alone.
std::string programWithoutConstraints() {
    static const std::string program = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorvani-bench-program";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "bin/iwmo");
        std::filesystem::copy(kProgram + "/bin/iwmo/3.0", dir / "bin/iwmo/3.0",
                              std::filesystem::copy_options::recursive);
        std::ofstream(dir / "bin/iwmo/3.0/constraints.xml") << "<constraints/>\n";
        return dir.string();
    }();
    xslt::init();
    xslt::SetRootDir(program);
    return program;
}

bool validateOnce(const std::string& upload) {
    xslt::ValidationResult result = xslt::Validate(upload);
    benchmark::DoNotOptimize(result);
    return !result.error && !result.findings.empty();
}

// The calls that any validation must make, without anything of the engine's own.
void floorOnce(const std::string& message) {
    const int size = static_cast<int>(message.size());
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(kSchema.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlDocPtr doc = xmlReadMemory(message.data(), size, nullptr, nullptr, 0);
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(valid, quiet, nullptr, nullptr);
    benchmark::DoNotOptimize(xmlSchemaValidateDoc(valid, doc));
    xsltStylesheetPtr sheet =
        xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(kSheet.c_str()));
    xmlDocPtr result = xsltApplyStylesheet(sheet, doc, nullptr);
    xmlChar* dump = nullptr;
    int length = 0;
    xmlDocDumpFormatMemory(result, &dump, &length, 1);
    benchmark::DoNotOptimize(length);
    xmlFree(dump);
    xmlFreeDoc(result);
    xsltFreeStylesheet(sheet);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
}

void BM_Validate(benchmark::State& state) {
    programWithConstraints();
    const std::string upload = common::encodeBase64(readFile(kMessagePath));
    for (auto _ : state)
        if (!validateOnce(upload)) state.SkipWithError("unexpected result");
}

void BM_ValidateWithoutConstraints(benchmark::State& state) {
    programWithoutConstraints();
    const std::string upload = common::encodeBase64(readFile(kMessagePath));
    for (auto _ : state)
        if (!validateOnce(upload)) state.SkipWithError("unexpected result");
}

void BM_Floor(benchmark::State& state) {
    const std::string message = readFile(kMessagePath);
    for (auto _ : state) floorOnce(message);
}

// One warm-up run, then `runs` runs with callgrind's collection toggled on around them.
int countInstructions(std::string_view name, int runs) {
    const std::string message = readFile(kMessagePath);
    const std::string upload = common::encodeBase64(message);
    std::function<bool()> once;
    if (name == "floor") {
        once = [&] {
            floorOnce(message);
            return true;
        };
    } else if (name == "validate") {
        programWithConstraints();
        once = [&] { return validateOnce(upload); };
    } else if (name == "validate-without-constraints") {
        programWithoutConstraints();
        once = [&] { return validateOnce(upload); };
    } else {
        std::fprintf(stderr, "unknown case %.*s\n", static_cast<int>(name.size()), name.data());
        return 2;
    }
    if (!once()) {
        std::fprintf(stderr, "unexpected result\n");
        return 1;
    }
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < runs; ++i) once();
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

void BM_XmllintAndXsltproc(benchmark::State& state) {
    const std::string command = "xmllint --noout --schema '" + kSchema + "' '" + kMessagePath +
                                "' 2>/dev/null; xsltproc '" + kSheet + "' '" + kMessagePath +
                                "' >/dev/null 2>&1";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ValidateWithoutConstraints)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XmllintAndXsltproc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--instructions")
        return countInstructions(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto floor = reporter.times.find("BM_Floor/min_time:2.000");
    if (floor == reporter.times.end() || floor->second <= 0) return 0;
    for (const auto& [name, time] : reporter.times)
        if (name != floor->first)
            std::printf("%-40s %.2fx the floor\n", name.c_str(), time / floor->second);
    return 0;
}
