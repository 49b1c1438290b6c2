/*
 * Makes a throw-away test CA and a server certificate signed by it with OpenSSL, then writes both
 * certificates and the server key as PEM files. makeTestCertificates runs the steps in order: two
 * P-256 keys from makeKey, the self-signed CA from makeCertificate with no issuer, the server
 * certificate with the CA as issuer, then writePem once for each file. Owned holds each OpenSSL
 * object in a unique_ptr whose Free deleter picks the matching release call by overload, so every
 * early return frees what was made so far. Failures become common::Error values, and sslError adds
 * the text of the earliest queued OpenSSL error.
 */
#include "tools/demo-service/test_ca.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace demo {
namespace {

// One call operator per pointer type, so the single deleter type serves every Owned<T>; a FILE is
// closed rather than freed.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(std::FILE* p) const { std::fclose(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// ERR_get_error takes the earliest error from the thread's queue; when the queue is empty the code
// is 0 and the text stays "unknown error".
common::Error sslError(const std::string& what) {
    unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    return common::Error{what + ": " + text};
}

// EVP_EC_gen returns null on failure, which the caller checks.
Owned<EVP_PKEY> makeKey() { return Owned<EVP_PKEY>(EVP_EC_gen("P-256")); }

// Without a config database the value strings cannot refer to config sections; issuer and subject
// are set so "hash" and "keyid:always" can be computed from their keys. Returns false when the
// value does not parse or the extension cannot be added.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

Owned<X509> makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer,
                            EVP_PKEY* issuerKey, bool isCa) {
    Owned<X509> cert(X509_new());
    if (!cert) return nullptr;
    // Version value 2 means X.509 v3, the version that carries extensions.
    X509_set_version(cert.get(), 2);
    Owned<BIGNUM> serial(BN_new());
    // A random serial of up to 120 bits; any failure ends the whole certificate with null.
    if (!serial || BN_rand(serial.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) == nullptr)
        return nullptr;
    // A little slack backwards for clocks that differ; a year forwards for a long-lived demo.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // 365 * 24 * 3600 = 31536000 seconds, measured from now.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Sorvani demo"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    bool ok = true;
    if (isCa) {
        // The CA gets a subject key identifier so that the server's "keyid:always" authority key
        // identifier can be copied from it; this is why the CA must be made first.
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name,
                          "IP:127.0.0.1,IP:::1,DNS:localhost") &&
             addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!ok) return nullptr;
    // X509_sign returns the signature size, and 0 on failure.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// Exactly one of cert and key is written: a non-null cert as a certificate, otherwise the key as
// unencrypted PEM (no cipher, no password).
common::Status writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    Owned<std::FILE> file(std::fopen(path.c_str(), "wb"));
    if (!file) return common::Error{"cannot write " + path};
    // The file is made with the umask mode by fopen and then narrowed to 0600; the chmod result is
    // not checked.
    if (key != nullptr) ::chmod(path.c_str(), 0600);
    const int ok = cert != nullptr ? PEM_write_X509(file.get(), cert)
                                   : PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0,
                                                          nullptr, nullptr);
    if (ok != 1) return sslError("cannot write " + path);
    return std::nullopt;
}

}  // namespace

common::Result<TestCertificates> makeTestCertificates(const std::string& folder) {
    ::mkdir(folder.c_str(), 0755);
    Owned<EVP_PKEY> caKey = makeKey();
    Owned<EVP_PKEY> serverKey = makeKey();
    if (!caKey || !serverKey) return sslError("cannot make a key");
    Owned<X509> ca = makeCertificate("Sorvani demo test CA", caKey.get(), nullptr, nullptr, true);
    if (!ca) return sslError("cannot make the CA certificate");
    Owned<X509> server =
        makeCertificate("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), false);
    if (!server) return sslError("cannot make the server certificate");

    // Fixed file names; "wb" in writePem truncates files left from an earlier start.
    TestCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
    if (auto error = writePem(files.caFile, ca.get(), nullptr)) return *error;
    if (auto error = writePem(files.serverCertFile, server.get(), nullptr)) return *error;
    if (auto error = writePem(files.serverKeyFile, nullptr, serverKey.get())) return *error;
    return files;
}

}  // namespace demo
