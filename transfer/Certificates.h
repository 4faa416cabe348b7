#pragma once
// The server certificates of TLS connections, as the user is shown them:
// kept during libcurl's handshake (on OpenSSL) so that a refused one can be
// shown and, when the user trusts it, its public key pinned for the board.
#include <optional>
#include <string>

namespace transfer {

struct Certificate {
    std::string subject;
    std::string issuer;
    std::string validFrom;
    std::string validUntil;
    std::string sha256;        // of the whole certificate, "AB:CD:..." as openssl x509 -fingerprint prints it
    std::string publicKeyPin;  // "sha256//BASE64" of its public key, as CURLOPT_PINNEDPUBLICKEY takes it
    bool selfSigned = false;
    std::string der;           // the certificate itself

    bool operator==(const Certificate&) const = default;
};

// Whether the certificate names `host` (a DNS name or an IP address), as
// the host name check of a TLS connection asks.
bool CertificateNamesHost(const Certificate& certificate, const std::string& host);

// Makes the OpenSSL SSL_CTX that libcurl hands to CURLOPT_SSL_CTX_FUNCTION
// check server certificates as OpenSSL does by default, and keep the first
// one it sees in `*kept`.
void KeepServerCertificate(void* sslContext, std::optional<Certificate>* kept);

// OpenSSL's words for a certificate check's result (CURLINFO_SSL_VERIFYRESULT).
std::string VerifyErrorText(long result);

// The certificate in a few lines: subject, issuer, validity, fingerprints.
std::string DescribeCertificate(const Certificate& certificate);

}  // namespace transfer
