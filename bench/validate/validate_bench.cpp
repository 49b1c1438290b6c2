// Validate on a fixture message, beside
// - the floor: the bare libxml2/libxslt calls that any validation must make (compile the
//   schema, read and validate the message, compile the rule sheet, apply it), and
// - xmllint --schema and xsltproc run as processes on the same files.
// Prints each time and the ratios against the floor. The engine's "took" log lines go to
// standard error; run with 2>/dev/null for the table alone.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

void BM_Validate(benchmark::State& state) {
    xslt::init();
    xslt::SetRootDir(kProgram);
    xslt::ReadAllCodelijsten();
    const std::string upload = common::encodeBase64(readFile(kMessagePath));
    for (auto _ : state) {
        xslt::ValidationResult result = xslt::Validate(upload);
        if (result.error || result.findings.empty()) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(result);
    }
}

// The same release with a constraints file without checks: Validate's own steps alone.
void BM_ValidateWithoutConstraints(benchmark::State& state) {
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
    const std::string upload = common::encodeBase64(readFile(kMessagePath));
    for (auto _ : state) {
        xslt::ValidationResult result = xslt::Validate(upload);
        if (result.error || result.findings.empty()) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(result);
    }
}

void BM_Floor(benchmark::State& state) {
    const std::string message = readFile(kMessagePath);
    const int size = static_cast<int>(message.size());
    for (auto _ : state) {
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
