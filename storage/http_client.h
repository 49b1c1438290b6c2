#pragma once
// One HTTPS request through a fresh libcurl handle, set up as a plain HTTP client behaves by
// default: proxies from the environment, certificates always verified (SSL_CERT_FILE and
// SSL_CERT_DIR name the trusted certificates when set), redirects followed up to 10 times,
// and no headers of our own. A reply whose status is outside 2xx is an error.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace storage {

// Bounds on a request, so that a service that never answers ends the request with an error
// instead of holding the sync task for good. `stall`: the longest time without a single
// byte moving, from the first byte sent until the last one received.
struct RequestTimeouts {
    std::chrono::seconds connect{30};
    std::chrono::seconds stall{60};
};

void setRequestTimeouts(RequestTimeouts timeouts);
RequestTimeouts requestTimeouts();

// The largest reply body accepted; a release reply carries every new archive at once.
inline constexpr size_t kMaxReplyBytes = size_t{1} << 30;

// `method` is "GET" or "POST"; a POST sends `body` (without a content type).
common::Result<std::string> sendRequest(std::string_view method, const std::string& url,
                                        const std::optional<std::string>& body);

}  // namespace storage
