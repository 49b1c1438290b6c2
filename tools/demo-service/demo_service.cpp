/*
 * Runs an HTTPS server with cpp-httplib whose three routes all go through State::handle. Each
 * request is recorded, waits while replies are held, then gets a custom reply, a fault, or a
 * normal JSON body built from the releases and code lists loaded at start. DemoService's public
 * methods change the shared State under its mutex. The condition variable `changed` wakes both
 * held handlers and tests waiting in waitForRequests. start returns only once the accept loop
 * runs, and stop wakes held handlers before stopping the server and joining the listener thread.
 */
#include "tools/demo-service/demo_service.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "common/base64.h"
#include "tools/demo-service/archives.h"
#include "tools/demo-service/test_ca.h"

namespace demo {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 4> kStandards = {"iwmo", "ijw", "iwlz", "ipgb"};

// Only ASCII a–z are changed, so bytes of multibyte UTF-8 text pass through untouched.
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalFold(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upperCase(a) == upperCase(b);
}

// A name-based UUID (MD5, version 3), so a release keeps its ID from run to run.
std::string releaseId(std::string_view standard, std::string_view version) {
    // Takes the MD5 digest of a fixed prefix plus standard and version. Bytes 6 and 8 then get the
    // version-3 nibble and the RFC 4122 variant bits, and hyphens before bytes 4, 6, 8 and 10 give
    // the 8-4-4-4-12 layout.
    const std::string name = fmt::format("sorvani-demo/{}/{}", standard, version);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(name.data(), name.size(), digest, &length, EVP_md5(), nullptr);
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x30);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);
    std::string text;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += fmt::format("{:02x}", digest[i]);
    }
    return text;
}

Json releaseInfo(const FixtureRelease& release) {
    Json info = Json::object();
    info["id"] = releaseId(release.standard, release.version);
    info["name"] = fmt::format("{} {}", upperCase(release.standard), release.version);
    info["bucket_url"] = fmt::format("demo://releases/{}/{}.zip", release.standard, release.version);
    info["release_type"] = upperCase(release.standard);
    info["release_version"] = release.version;
    info["production"] = true;
    info["created_at"] = "2026-01-05T09:30:00.125+01:00";
    info["updated_at"] = "2026-02-01T12:00:00Z";
    return info;
}

std::string dump(const Json& json) {
    // Output is compact, and invalid UTF-8 (from an odd file name, say) is replaced rather than
    // making dump throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The IDs the client says it holds, per standard (keys matched without regard to case).
std::map<std::string, std::set<std::string>> heldReleases(const std::string& body) {
    std::map<std::string, std::set<std::string>> held;
    // The plain (sorted) form: its parser and destructor do not recurse, whatever is sent.
    const nlohmann::json manifest = nlohmann::json::parse(body, nullptr, false);
    // With exceptions turned off, malformed input parses to a discarded value, which fails
    // is_object and leaves the map empty.
    if (!manifest.is_object()) return held;
    for (const auto& [key, list] : manifest.items()) {
        for (std::string_view standard : kStandards) {
            // Keys are folded onto the lower-case standard names, so {"IWMO":[{"id":"x"}]} gives
            // held["iwmo"] = {"x"}. Other keys, non-array lists and entries without a string id
            // are ignored.
            if (!equalFold(key, standard) || !list.is_array()) continue;
            for (const nlohmann::json& info : list)
                if (info.is_object() && info.contains("id") && info["id"].is_string())
                    held[std::string(standard)].insert(info["id"].get<std::string>());
        }
    }
    return held;
}

struct CustomReply {
    int status;
    std::string body;
};

}  // namespace

// Shared by the route handlers through a raw pointer. The fields above mutex are set during start;
// those from mutex down are guarded by it and signalled through changed.
struct DemoService::State {
    DemoServiceOptions options;
    TestCertificates certificates;
    std::vector<FixtureRelease> releases;
    std::vector<CodeListFile> codeLists;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    std::atomic<bool> listenerEnded{false};
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<Endpoint, Fault> faults;
    std::map<Endpoint, CustomReply> replies;
    std::vector<RecordedRequest> recorded;
    bool holding = false;
    bool stopping = false;

    // Records the request, then waits while replies are held. False when the service stops.
    bool admit(const httplib::Request& request, Endpoint endpoint, Fault& fault,
               std::optional<CustomReply>& custom) {
        std::unique_lock lock(mutex);
        // Recording happens before any wait, so waitForRequests also counts requests that are
        // being held.
        RecordedRequest entry{request.method, request.target, request.path, request.body, {}};
        for (const auto& [name, value] : request.headers) entry.headers.emplace(name, value);
        recorded.push_back(std::move(entry));
        changed.notify_all();
        // Checking count before operator[] stops the lookup from inserting entries. The fault is
        // fixed on arrival, so a later setFault does not affect a request already waiting.
        fault = faults.count(endpoint) != 0 ? faults[endpoint] : Fault::None;
        // A NeverReply request waits until stop; any other request waits only while holding is
        // set.
        changed.wait(lock, [&] {
            return stopping || (!holding && fault != Fault::NeverReply);
        });
        if (stopping) return false;
        // The custom reply is read after the wait, so a setReply made while replies are held
        // applies to requests already waiting.
        if (auto it = replies.find(endpoint); it != replies.end()) custom = it->second;
        return true;
    }

    // Applies a fault that any endpoint can show; true when it made the reply.
    static bool answerCommonFault(Fault fault, httplib::Response& response) {
        switch (fault) {
            case Fault::HtmlError500:
                response.status = 500;
                response.set_content(
                    "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
                    "<body><h1>Internal Server Error</h1></body></html>",
                    "text/html");
                return true;
            case Fault::JsonError500:
                response.status = 500;
                response.set_content(R"({"error":"internal error"})", "application/json");
                return true;
            case Fault::EmptyBody:
                response.status = 200;
                response.set_content("", "application/json");
                return true;
            default:
                return false;
        }
    }

    void handle(Endpoint endpoint, const httplib::Request& request, httplib::Response& response) {
        Fault fault = Fault::None;
        std::optional<CustomReply> custom;
        if (!admit(request, endpoint, fault, custom)) {
            response.status = 503;
            return;
        }
        // A custom reply beats every fault, followed by RedirectLoop and then the common faults.
        // Release-only faults are applied in faultyZip; on the other endpoints they leave the
        // normal body.
        if (custom) {
            response.status = custom->status;
            response.set_content(custom->body, "application/json");
            return;
        }
        if (fault == Fault::RedirectLoop) {
            // Pointing the redirect at the same path and query makes a client that follows
            // redirects go round until it gives up.
            response.set_redirect(request.target, 302);
            return;
        }
        if (answerCommonFault(fault, response)) return;
        std::string body;
        switch (endpoint) {
            case Endpoint::CodeLists: body = codeListReply(); break;
            case Endpoint::Releases: body = releaseReply(request, fault); break;
            case Endpoint::Notifications: body = noticeReply(); break;
        }
        response.status = 200;
        response.set_content(body, "application/json");
    }

    std::string codeListReply() const {
        Json list = Json::array();
        for (const CodeListFile& file : codeLists)
            list.push_back({{"Type", file.name}, {"Zip", common::encodeBase64(file.bytes)}, {"Version", ""}});
        return dump(list);
    }

    std::string noticeReply() const {
        Json list = Json::array();
        for (const std::string& notice : options.notices) list.push_back({{"Message", notice}});
        return dump(list);
    }

    std::string releaseReply(const httplib::Request& request, Fault fault) const {
        // The demo has production releases only; a request for test releases gets none.
        const bool production = request.get_param_value("production") == "true";
        const auto held = heldReleases(request.body);
        Json manifest = Json::object();
        Json list = Json::array();
        for (std::string_view standard : kStandards) manifest[std::string(standard)] = Json::array();
        for (const FixtureRelease& release : releases) {
            if (!production) continue;
            // The manifest lists every release, including those the client already holds; only the
            // Releases list skips held IDs.
            manifest[release.standard].push_back(releaseInfo(release));
            auto known = held.find(release.standard);
            if (known != held.end() &&
                known->second.count(releaseId(release.standard, release.version)) != 0)
                continue;
            // The position passed on is the index among releases actually sent, not among
            // fixtures. If the client holds the first fixture release, the second one becomes
            // position 0 and carries the first-release faults.
            list.push_back({{"Type", upperCase(release.standard)},
                            {"Zip", faultyZip(release, list.size(), fault)},
                            {"Version", release.version}});
        }
        manifest["Production"] = production;
        Json reply = Json::object();
        reply["Releases"] = list;
        reply["Manifest"] = manifest;
        return dump(reply);
    }

    // The Base64 archive of the release at `position` in the reply, broken as asked.
    static std::string faultyZip(const FixtureRelease& release, size_t position, Fault fault) {
        // A zip that could not be built is sent as an empty string.
        auto encode = [](const common::Result<std::string>& zip) {
            return zip ? common::encodeBase64(*zip) : std::string();
        };
        if (position == 1 && fault == Fault::InvalidBase64InSecondRelease) return "%%% not Base64 %%%";
        if (position == 1 && fault == Fault::DamagedZipInSecondRelease)
            return encode(makeDamagedZip(release.entries));
        if (position == 0 && fault == Fault::NotAZipInFirstRelease)
            return common::encodeBase64("this is not a zip archive");
        if (position == 0 && fault == Fault::DotDotEntryInFirstRelease) {
            auto entries = release.entries;
            // One name begins with .., and the other hides four .. segments behind a folder name.
            entries.push_back({"../../escaped.txt", "climbed out", false, false});
            entries.push_back({"XSD/../../../../escaped-too.txt", "climbed out", false, false});
            return encode(makeZip(entries));
        }
        if (position == 0 && fault == Fault::Bzip2EntryInFirstRelease) {
            auto entries = release.entries;
            entries[std::min<size_t>(1, entries.size() - 1)].bzip2 = true;
            return encode(makeZip(entries));
        }
        if (position == 0 && fault == Fault::OversizedFirstRelease) {
            // Each claims the most an entry may hold while its data is a few bytes: the claims
            // alone pass the store's limit, and nothing large is written.
            auto entries = release.entries;
            // Five entries claim 2^30 bytes each, 5 GiB in all, while each adds only the 9 bytes
            // of "<filler/>".
            for (int i = 0; i < 5; ++i)
                entries.push_back({fmt::format("XSD/filler-{}.xsd", i), "<filler/>", false, false,
                                   uint32_t{1} << 30});
            return encode(makeZip(entries));
        }
        return common::encodeBase64(release.zip);
    }
};

DemoService::DemoService(std::unique_ptr<State> state) : state_(std::move(state)) {}

DemoService::~DemoService() { stop(); }

common::Result<std::unique_ptr<DemoService>> DemoService::start(DemoServiceOptions options) {
    // Any failure below returns before a DemoService exists, so stop() never runs on a half-built
    // State.
    auto state = std::make_unique<State>();
    state->options = std::move(options);
    const DemoServiceOptions& o = state->options;

    auto certificates = makeTestCertificates(o.certificateFolder);
    if (!certificates) return certificates.error();
    state->certificates = *certificates;

    auto releases = readFixtureReleases(o.fixtureFolder);
    if (!releases) return releases.error();
    state->releases = std::move(*releases);
    // The fixture folder's code lists come first, then the service's own; an empty
    // ownCodeListFolder adds nothing.
    for (const std::string& folder : {o.fixtureFolder + "/bin/codelijsten", o.ownCodeListFolder}) {
        auto files = readCodeListFiles(folder);
        if (!files) return files.error();
        for (auto& file : *files) state->codeLists.push_back(std::move(file));
    }

    state->server = std::make_unique<httplib::SSLServer>(state->certificates.serverCertFile.c_str(),
                                                         state->certificates.serverKeyFile.c_str());
    if (!state->server->is_valid()) return common::Error{"the demo service cannot load its certificate"};
    // The handlers capture this raw pointer; it stays valid because State lives inside the
    // DemoService, whose stop ends the server before State is destroyed.
    State* s = state.get();
    // Generous, so that a client on a busy machine (loading its trusted certificates under a
    // sanitizer, say) is not cut off in the middle of its handshake.
    s->server->set_read_timeout(std::chrono::seconds(30));
    s->server->set_write_timeout(std::chrono::seconds(30));
    s->server->Get("/v1/codelists/current", [s](const httplib::Request& q, httplib::Response& r) {
        s->handle(Endpoint::CodeLists, q, r);
    });
    s->server->Post("/v1/releases/current", [s](const httplib::Request& q, httplib::Response& r) {
        s->handle(Endpoint::Releases, q, r);
    });
    s->server->Get("/v1/notifications/current", [s](const httplib::Request& q, httplib::Response& r) {
        s->handle(Endpoint::Notifications, q, r);
    });

    // bind_to_any_port returns the chosen port or a negative value, while bind_to_port only
    // reports success. A failed bind therefore leaves port at 0 or below, and both cases end in
    // the error below.
    if (o.port == 0) {
        s->port = s->server->bind_to_any_port(o.host);
    } else if (s->server->bind_to_port(o.host, o.port)) {
        s->port = o.port;
    }
    if (s->port <= 0) return common::Error{fmt::format("cannot listen on {}:{}", o.host, o.port)};
    // listenerEnded lets the wait below tell a listen loop that exited early from one that has not
    // started yet.
    s->listener = std::thread([s] {
        s->server->listen_after_bind();
        s->listenerEnded = true;
    });
    // A stop() before the accept loop runs would go unnoticed by the server, so the service
    // is handed out only once it is listening.
    while (!s->server->is_running() && !s->listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop ended without ever running, so the thread has finished and can be joined before
    // reporting.
    if (!s->server->is_running()) {
        s->listener.join();
        return common::Error{fmt::format("cannot listen on {}:{}", o.host, s->port)};
    }
    return std::unique_ptr<DemoService>(new DemoService(std::move(state)));
}

int DemoService::port() const { return state_->port; }

std::string DemoService::baseAddress() const {
    const std::string& host = state_->options.host;
    const bool ipv6 = host.find(':') != std::string::npos;
    return fmt::format("https://{}{}{}:{}/v1", ipv6 ? "[" : "", host, ipv6 ? "]" : "", state_->port);
}

const std::string& DemoService::caFile() const { return state_->certificates.caFile; }

// The fault stays until it is replaced, and Fault::None restores normal replies; requests already
// waiting keep the fault they arrived with.
void DemoService::setFault(Endpoint endpoint, Fault fault) {
    std::lock_guard lock(state_->mutex);
    state_->faults[endpoint] = fault;
}

void DemoService::setReply(Endpoint endpoint, int status, std::string body) {
    std::lock_guard lock(state_->mutex);
    state_->replies[endpoint] = CustomReply{status, std::move(body)};
}

// Faults set through setFault are left in place.
void DemoService::clearReplies() {
    std::lock_guard lock(state_->mutex);
    state_->replies.clear();
}

void DemoService::holdReplies() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

// notify_all wakes every held handler so that each one rechecks its wait condition.
void DemoService::releaseReplies() {
    std::lock_guard lock(state_->mutex);
    state_->holding = false;
    state_->changed.notify_all();
}

// Counts every request since start, not since this call, and returns true at once when enough are
// already recorded.
bool DemoService::waitForRequests(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->recorded.size() >= count; });
}

// Returns a copy taken under the lock, so the caller can read it while new requests keep arriving.
std::vector<RecordedRequest> DemoService::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->recorded;
}

// A second call returns at once. Held handlers are woken and answer 503 before the server is told
// to stop, so none is left waiting on the condition variable.
void DemoService::stop() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->stopping = true;
        state_->changed.notify_all();
    }
    state_->server->stop();
    if (state_->listener.joinable()) state_->listener.join();
}

}  // namespace demo
