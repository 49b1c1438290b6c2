// The demo release service for the window tests: it starts holding its replies, so that a
// test sees the page in its start-up state for as long as it likes, and lets them go when
// the test writes "release" on its standard input. End of input stops it.
//
//   sorvani-e2e-service PORT CERT_FOLDER FIXTURE_FOLDER CODELIST_FOLDER [NOTICE...]
//
// Prints "listening on <base address>" once it accepts connections.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/demo-service/demo_service.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: sorvani-e2e-service PORT CERT_FOLDER FIXTURE_FOLDER CODELIST_FOLDER [NOTICE...]\n",
                   stderr);
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "sorvani-e2e-service: not a port: %s\n", argv[1]);
        return 2;
    }

    demo::DemoServiceOptions options;
    options.port = static_cast<int>(port);
    options.certificateFolder = argv[2];
    options.fixtureFolder = argv[3];
    options.ownCodeListFolder = argv[4];
    if (argc > 5) options.notices.assign(argv + 5, argv + argc);

    auto service = demo::DemoService::start(options);
    if (!service) {
        std::fprintf(stderr, "sorvani-e2e-service: %s\n", service.error().text.c_str());
        return 1;
    }
    (*service)->holdReplies();
    std::printf("listening on %s\n", (*service)->baseAddress().c_str());
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        if (line == "release") (*service)->releaseReplies();
    }
    (*service)->stop();
    return 0;
}
