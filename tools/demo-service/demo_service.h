#pragma once
// The demo release service: a real HTTPS server on loopback that speaks the release-service
// protocol ("GET /v1/codelists/current", "POST /v1/releases/current?production=…",
// "GET /v1/notifications/current") and serves fixture releases and code lists. Its
// certificate comes from a fresh test CA; clients trust it through SSL_CERT_FILE=caFile().
//
// For tests it can misbehave on request (setFault), answer with a reply of the test's own
// (setReply), and hold its replies until the test releases them (holdReplies).

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace demo {

enum class Endpoint { CodeLists, Releases, Notifications };

enum class Fault {
    None,
    HtmlError500,                  // status 500 with an HTML error page
    JsonError500,                  // status 500 with a JSON object that is no reply
    EmptyBody,                     // status 200 and nothing in the body
    NeverReply,                    // the reply never comes (until the service stops)
    RedirectLoop,                  // status 302 back to the same address, again and again
    InvalidBase64InSecondRelease,  // releases only
    DamagedZipInSecondRelease,     // releases only: its third entry fails its checksum
    NotAZipInFirstRelease,         // releases only
    DotDotEntryInFirstRelease,     // releases only: extra entries that climb out with ".."
    Bzip2EntryInFirstRelease,      // releases only: one entry compressed with bzip2
    OversizedFirstRelease,         // releases only: entries that claim 5 GiB unpacked in all
};

struct DemoServiceOptions {
    // A program folder: releases from bin/<standard>/<release>/, code lists from
    // bin/codelijsten/.
    std::string fixtureFolder;
    // The service's own code lists, served after those of the fixture folder; may be empty.
    std::string ownCodeListFolder;
    // Where ca.pem, server.pem and server-key.pem are written (made fresh at every start).
    std::string certificateFolder;
    std::string host = "127.0.0.1";
    int port = 0;  // 0 takes a free port
    std::vector<std::string> notices = {"Demo release service: all releases are test material."};
};

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;  // names as sent
};

class DemoService {
public:
    static common::Result<std::unique_ptr<DemoService>> start(DemoServiceOptions options);
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    int port() const;
    std::string baseAddress() const;  // https://127.0.0.1:<port>/v1
    const std::string& caFile() const;

    void setFault(Endpoint endpoint, Fault fault);
    // Answers the endpoint with this status and body (type application/json) until reset.
    void setReply(Endpoint endpoint, int status, std::string body);
    void clearReplies();

    // From now on every request is recorded and then waits, until releaseReplies().
    void holdReplies();
    // Lets every waiting request and all later ones answer.
    void releaseReplies();
    // Waits until at least `count` requests have come in; false when the time ran out.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout);

    std::vector<RecordedRequest> requests() const;

    // Ends the service; waiting replies are given up. Called by the destructor too.
    void stop();

private:
    struct State;
    explicit DemoService(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace demo
