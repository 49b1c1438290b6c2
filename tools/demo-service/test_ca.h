#pragma once
// A throw-away certificate authority for the demo release service: a fresh CA and a server
// certificate for 127.0.0.1, ::1 and localhost, signed by it. Clients trust the service by
// pointing SSL_CERT_FILE at the CA file, never by switching certificate checks off.

#include <string>

#include "common/result.h"

namespace demo {

struct TestCertificates {
    std::string caFile;          // PEM certificate of the CA, for SSL_CERT_FILE
    std::string serverCertFile;  // PEM certificate of the server
    std::string serverKeyFile;   // PEM private key of the server (mode 0600)
};

// Writes ca.pem, server.pem and server-key.pem into `folder` (made when missing).
common::Result<TestCertificates> makeTestCertificates(const std::string& folder);

}  // namespace demo
