#include "transfer/Certificates.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace transfer {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::string Printed(const std::function<void(BIO*)>& print) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio) return {};
    print(bio.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

std::string Name(const X509_NAME* name) {
    return Printed([name](BIO* bio) { X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB); });
}

std::string Time(const ASN1_TIME* time) {
    return Printed([time](BIO* bio) { ASN1_TIME_print(bio, time); });
}

Certificate Describe(X509* x509) {
    Certificate certificate;
    certificate.subject = Name(X509_get_subject_name(x509));
    certificate.issuer = Name(X509_get_issuer_name(x509));
    certificate.validFrom = Time(X509_get0_notBefore(x509));
    certificate.validUntil = Time(X509_get0_notAfter(x509));
    certificate.selfSigned = X509_check_issued(x509, x509) == X509_V_OK;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(x509, EVP_sha256(), digest, &length) == 1) {
        static const char hex[] = "0123456789ABCDEF";
        for (unsigned int i = 0; i < length; ++i) {
            if (i) certificate.sha256 += ':';
            certificate.sha256 += hex[digest[i] >> 4];
            certificate.sha256 += hex[digest[i] & 15];
        }
    }
    unsigned char* whole = nullptr;
    if (const int wholeLength = i2d_X509(x509, &whole); wholeLength > 0) {
        certificate.der.assign(reinterpret_cast<char*>(whole), static_cast<std::size_t>(wholeLength));
        OPENSSL_free(whole);
    }
    // The public key as DER (SubjectPublicKeyInfo), hashed and in base64.
    unsigned char* der = nullptr;
    const int derLength = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x509), &der);
    if (derLength > 0) {
        unsigned char keyDigest[EVP_MAX_MD_SIZE];
        unsigned int keyLength = 0;
        if (EVP_Digest(der, static_cast<std::size_t>(derLength), keyDigest, &keyLength, EVP_sha256(), nullptr) == 1) {
            unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
            const int written = EVP_EncodeBlock(base64, keyDigest, static_cast<int>(keyLength));
            certificate.publicKeyPin = "sha256//" + std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(written));
        }
        OPENSSL_free(der);
    }
    return certificate;
}

int VerifyKeeping(X509_STORE_CTX* store, void* data) {
    auto* kept = static_cast<std::optional<Certificate>*>(data);
    if (X509* certificate = X509_STORE_CTX_get0_cert(store); certificate && !*kept) *kept = Describe(certificate);
    return X509_verify_cert(store);
}

}  // namespace

void KeepServerCertificate(void* sslContext, std::optional<Certificate>* kept) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &VerifyKeeping, kept);
}

bool CertificateNamesHost(const Certificate& certificate, const std::string& host) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(certificate.der.data());
    struct X509Free {
        void operator()(X509* x509) const { X509_free(x509); }
    };
    std::unique_ptr<X509, X509Free> x509(d2i_X509(nullptr, &bytes, static_cast<long>(certificate.der.size())));
    if (!x509) return false;
    if (X509_check_ip_asc(x509.get(), host.c_str(), 0) == 1) return true;
    return X509_check_host(x509.get(), host.data(), host.size(), 0, nullptr) == 1;
}

std::string VerifyErrorText(long result) { return X509_verify_cert_error_string(result); }

std::string DescribeCertificate(const Certificate& certificate) {
    std::string text = "Issued to: " + certificate.subject + "\n";
    text += "Issued by: " + (certificate.selfSigned ? std::string("itself (a self-signed certificate)") : certificate.issuer) + "\n";
    text += "Valid from " + certificate.validFrom + " until " + certificate.validUntil + "\n";
    text += "SHA-256 fingerprint: " + certificate.sha256 + "\n";
    text += "Public key: " + certificate.publicKeyPin;
    return text;
}

}  // namespace transfer
