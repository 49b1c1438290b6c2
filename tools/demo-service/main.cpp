// sorvani-demo-service: the demo release service, started by hand or by scripts/run.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "tools/demo-service/demo_service.h"

namespace {

// Printed on stdout for --help and on stderr for a wrong argument count; fputs reads kUsage.data()
// up to the NUL that the raw string literal carries.
constexpr std::string_view kUsage =
    R"(Usage: sorvani-demo-service PORT CERT_FOLDER FIXTURE_FOLDER [CODELIST_FOLDER]

Serves the release-service protocol over HTTPS on 127.0.0.1:PORT (base address
https://127.0.0.1:PORT/v1) until it receives SIGINT or SIGTERM.

  PORT             TCP port on 127.0.0.1; 0 takes a free one (the address is printed)
  CERT_FOLDER      folder where a fresh test CA (ca.pem) and the server's certificate
                   and key are written at every start; point the client at the CA with
                   SSL_CERT_FILE=CERT_FOLDER/ca.pem
  FIXTURE_FOLDER   a program folder: every bin/<standard>/<release>/ is zipped and served
                   as a release (type: the standard in upper case, version: the folder
                   name); every file of bin/codelijsten/ is served as a code list
  CODELIST_FOLDER  further code-list files to serve (default: the demo service's own,
                   tests/fixtures/demo-service/codelijsten in the source tree)

Once listening it prints one line: "listening on https://127.0.0.1:PORT/v1".
)";

}  // namespace

int main(int argc, char** argv) {
    // Help is checked before the count, so a lone "-h" (argc 2) ends with status 0 even though
    // argc is neither 4 nor 5.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (argc != 4 && argc != 5) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(argv[1], &end, 10);
    // Rejects empty text (end == argv[1]), trailing characters such as "80x", and values outside
    // 0..65535; "-1" parses but fails port < 0, and 0 passes on to start.
    if (end == argv[1] || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "sorvani-demo-service: not a port: %s\n", argv[1]);
        return 2;
    }

    // The signals are taken by sigwait below, not by a handler; block them before any
    // thread starts so that every thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    demo::DemoServiceOptions options;
    options.port = static_cast<int>(port);
    options.certificateFolder = argv[2];
    options.fixtureFolder = argv[3];
    // The default is the SORVANI_SOURCE_DIR macro joined to the relative path by literal
    // concatenation, so it is fixed when the program is built.
    options.ownCodeListFolder =
        argc == 5 ? argv[4] : SORVANI_SOURCE_DIR "/tests/fixtures/demo-service/codelijsten";

    auto service = demo::DemoService::start(options);
    if (!service) {
        std::fprintf(stderr, "sorvani-demo-service: %s\n", service.error().text.c_str());
        return 1;
    }
    // Flushed at once because stdout is fully buffered on a pipe, and a script waiting for this
    // line would otherwise not see it.
    std::printf("listening on %s\n", (*service)->baseAddress().c_str());
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; which one it was is stored in received and not used,
    // and either leads to stop and status 0.
    sigwait(&signals, &received);
    (*service)->stop();
    return 0;
}
