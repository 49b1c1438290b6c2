// Peak memory and time of decoding a 50 MB release reply whose bulk is 25 million numbers
// under a key the store does not read: {"x":[0,0,…],"Releases":[],"Manifest":{…}}.
// Target: the program's peak resident size stays under 400 MB, the reply's text included.
// A Release build gives the figures that count: cmake -DCMAKE_BUILD_TYPE=Release.
//
// usage: reply_memory_bench [NUMBERS]   (default 25000000)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/json_decode.h"

namespace {

constexpr long kTargetPeakMiB = 400;

long peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    const long numbers = argc > 1 ? std::atol(argv[1]) : 25'000'000;
    std::string reply = R"({"x":[)";
    reply.reserve(static_cast<size_t>(numbers) * 2 + 100);
    for (long i = 0; i < numbers; ++i) reply += i == 0 ? "0" : ",0";
    reply += R"(],"Releases":[],"Manifest":{"iwmo":[],"Production":true}})";
    const long peakBefore = peakResidentMiB();

    const auto start = std::chrono::steady_clock::now();
    storage::Response response;
    const auto error = storage::decodeResponse(reply, response);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const long peakAfter = peakResidentMiB();

    std::printf("reply: %.1f MB, %ld numbers under an unknown key\n", static_cast<double>(reply.size()) / 1e6,
                numbers);
    std::printf("decoded: %s in %.2f s\n", error ? error->text.c_str() : "no error", took.count());
    std::printf("peak resident size: %ld MiB before decoding (the text), %ld MiB after; target < %ld MiB\n",
                peakBefore, peakAfter, kTargetPeakMiB);
    const bool met = !error && response.Releases && response.Releases->empty() && peakAfter < kTargetPeakMiB;
    std::printf("%s\n", met ? "target met" : "TARGET MISSED");
    return met ? 0 : 1;
}
