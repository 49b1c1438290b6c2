/*
 * Performs one HTTP request per call on a fresh libcurl handle, parsing the address before any
 * handle is made. Three callbacks share one Transfer on sendRequest's stack: onBody gathers the
 * body up to kMaxReplyBytes, onHeader keeps the last status line and marks movement, and
 * onProgress aborts once no byte has moved for the stall time. After the transfer, the Transfer's
 * flags are checked before libcurl's result code, so an abort that a callback caused reports its
 * own cause. The two timeouts are process-wide atomics that each request reads when it starts, so
 * setRequestTimeouts changes only requests that begin afterwards.
 */
#include "storage/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include <fmt/format.h>

namespace storage {
namespace {

// Atomic so that setRequestTimeouts on one thread and a request on another need no lock; each
// request loads them once while it is set up.
std::atomic<long> connectSeconds{30};
std::atomic<long> stallSeconds{60};

// One deleter for three libcurl object kinds; overload resolution picks the matching cleanup call
// for each unique_ptr.
struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Lives on sendRequest's stack and is handed by address to all three callbacks, so it must outlive
// curl_easy_perform.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    bool outOfMemory = false;
    // The stall watch: when bytes last moved either way, and how long they may rest.
    std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
    // The sum of the download and upload counters as onProgress last saw them.
    curl_off_t lastBytes = 0;
    // Overwritten from stallSeconds by sendRequest before the transfer starts.
    std::chrono::seconds stall{60};
    bool stalled = false;
    std::string statusLine;  // of the last reply, after redirects
};

// Returning fewer bytes than were handed over makes libcurl abort the transfer; the flags tell
// sendRequest why. The size is checked before appending, so with 10 bytes left under the limit a
// 16-byte chunk appends nothing and ends the request.
size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    try {
        transfer->body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        // No exception may cross libcurl's frames; the request fails instead.
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // A reply whose headers trickle in therefore does not trip the stall watch, even when the
    // progress counters stay unchanged.
    transfer->lastMove = std::chrono::steady_clock::now();  // header bytes count as movement
    std::string_view line(data, size * count);
    // Each reply in a redirect chain overwrites the text, so the last reply's status line is what
    // is kept. A status line with no blank gives empty text, and sendRequest then shows the bare
    // number.
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        // "HTTP/1.1 500 Internal Server Error" -> "500 Internal Server Error"
        size_t blank = line.find(' ');
        transfer->statusLine = blank == std::string_view::npos ? "" : std::string(line.substr(blank + 1));
    }
    // Reporting every byte as consumed lets the transfer go on.
    return size * count;
}

// libcurl's own low-speed check averages over several seconds, so a request whose first
// bytes went out quickly would be held that much longer; this watch counts from the last
// byte that moved.
int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    // libcurl calls this regularly even while nothing moves, which is what lets the watch fire.
    // With a 60 s stall and counters unchanged for 60 s, it sets `stalled` and the nonzero return
    // aborts the transfer.
    auto* transfer = static_cast<Transfer*>(context);
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t moved = downloaded + uploaded;
    if (moved != transfer->lastBytes) {
        transfer->lastBytes = moved;
        transfer->lastMove = now;
        return 0;
    }
    if (now - transfer->lastMove < transfer->stall) return 0;
    transfer->stalled = true;
    return 1;
}

// The first request on any thread runs curl_global_init exactly once; later calls only pass the
// once_flag.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An empty variable counts as unset, so SSL_CERT_FILE="" does not point libcurl at an empty path.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

// The counts are narrowed to long because that is the type the libcurl options take.
void setRequestTimeouts(RequestTimeouts timeouts) {
    connectSeconds = static_cast<long>(timeouts.connect.count());
    stallSeconds = static_cast<long>(timeouts.stall.count());
}

RequestTimeouts requestTimeouts() {
    return RequestTimeouts{std::chrono::seconds(connectSeconds.load()),
                           std::chrono::seconds(stallSeconds.load())};
}

common::Result<std::string> sendRequest(std::string_view method, const std::string& url,
                                        const std::optional<std::string>& body) {
    initialiseOnce();
    // Every error names the request, as in `GET "<url>": <cause>`.
    auto failure = [&](std::string_view cause) {
        return common::Error{fmt::format("{} \"{}\": {}", method, url, cause)};
    };

    // An address that cannot be parsed fails before anything is sent.
    std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
    if (!parsed) return failure("out of memory");
    if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK)
        return failure(curl_url_strerror(rc));

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return failure("out of memory");
    CURL* h = curl.get();
    Transfer transfer;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle uses the parsed address; `parsed` is declared before `curl`, so it is destroyed
    // after the handle that points at it.
    curl_easy_setopt(h, CURLOPT_CURLU, parsed.get());
    // Limiting redirect targets as well as the first request keeps a redirect from moving the
    // request to any scheme other than http or https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads neither variable itself; they are where test set-ups and some
    // distributions point a program at its trusted certificates.
    if (const char* file = environment("SSL_CERT_FILE")) curl_easy_setopt(h, CURLOPT_CAINFO, file);
    if (const char* dir = environment("SSL_CERT_DIR")) curl_easy_setopt(h, CURLOPT_CAPATH, dir);
    // Only connecting has a fixed bound; there is no overall timeout, so a long transfer that
    // keeps moving bytes is never cut off.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectSeconds.load());
    transfer.stall = std::chrono::seconds(stallSeconds.load());
    // Without turning progress reporting on, onProgress is never called and the stall watch could
    // not fire.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // Keeps libcurl from using signals, which a program with several threads must avoid.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // This rejects a reply that announces a larger size up front; onBody catches one whose size is
    // not announced.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    // Zero-filled, so an empty first character means libcurl wrote no detail.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    // libcurl would add a form content type to a POST and "Expect: 100-continue" to a large
    // one; the service is sent neither.
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    // Any method other than "POST" is sent as libcurl's default GET, and `body` is then ignored.
    if (method == "POST") {
        const std::string payload = body.value_or(std::string());
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // The size is set before COPYPOSTFIELDS so that libcurl copies exactly that many bytes,
        // embedded zero bytes included, and the local payload may go away afterwards.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, payload.c_str());
        curl_slist* list = nullptr;
        // A header name with a colon and no value stops libcurl from sending its own header of
        // that name.
        for (const char* removed : {"Content-Type:", "Expect:"}) {
            curl_slist* longer = curl_slist_append(list, removed);
            // A failed append returns null and leaves the earlier list untouched, so that list is
            // freed here.
            if (longer == nullptr) {
                curl_slist_free_all(list);
                return failure("out of memory");
            }
            list = longer;
        }
        headers.reset(list);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    }

    const CURLcode rc = curl_easy_perform(h);
    // These are checked before `rc` because a callback's abort surfaces only as a generic libcurl
    // code.
    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return failure(fmt::format("reply larger than {} bytes", kMaxReplyBytes));
    if (transfer.outOfMemory) return failure("out of memory reading the reply");
    if (transfer.stalled)
        return failure(fmt::format("Operation timed out: no data moved for {} s",
                                   transfer.stall.count()));
    if (rc != CURLE_OK) return failure(errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));

    // After redirects this is the last reply's code; it stays 0 when no reply came.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A 404 whose status line was "404 Not Found" reads "the service answered with HTTP status 404
    // Not Found"; without a status line it reads "... 404".
    if (status < 200 || status > 299) {
        std::string shown = transfer.statusLine.empty() ? std::to_string(status) : transfer.statusLine;
        return failure("the service answered with HTTP status " + shown);
    }
    // Moved out, so a body of up to 1 GiB is not copied.
    return std::move(transfer.body);
}

}  // namespace storage
