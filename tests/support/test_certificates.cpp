/*
 * On first use, builds a self-signed P-256 CA and a certificate for localhost signed by it, keeps
 * the CA as PEM text, and loads the server certificate and key into a TLS server context. The keys
 * and certificates are freed once used; the PEM and the context live in a function-local static
 * for the rest of the program, and each later call returns that same object.
 */
#include "test_certificates.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace vx::test {

namespace {

EVP_PKEY* make_key() { return EVP_EC_gen("P-256"); }

// With no issuer the certificate signs itself: its issuer name is its own subject and its own key
// signs it. Extensions come from rows of name and value, read until a row whose name is null.
X509* make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                       const char* extension_nid_values[][2], long serial) {
    X509* cert = X509_new();
    // Version value 2 stands for X.509 v3, the version that carries extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago until a day ahead, so a small clock difference does not make it not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer certificate is passed so that "authorityKeyIdentifier keyid" can copy the CA's
    // subject key identifier.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    for (int i = 0; extension_nid_values[i][0]; ++i) {
        X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, extension_nid_values[i][0], extension_nid_values[i][1]);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256());
    return cert;
}

// The PEM is written into a memory BIO, and its bytes are copied out before the BIO, which owns
// them, is freed.
std::string to_pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

}  // namespace

const TestCertificates& TestCertificates::get() {
    // A function-local static is initialized once, even when several threads call get at the same
    // time.
    static const TestCertificates certificates = [] {
        TestCertificates made;
        EVP_PKEY* ca_key = make_key();
        const char* ca_ext[][2] = {{"basicConstraints", "critical,CA:TRUE"},
                                   {"keyUsage", "critical,keyCertSign,cRLSign"},
                                   {"subjectKeyIdentifier", "hash"},
                                   {nullptr, nullptr}};
        X509* ca = make_certificate(ca_key, "Loopback Test CA", nullptr, nullptr, ca_ext, 1);
        EVP_PKEY* server_key = make_key();
        const char* server_ext[][2] = {{"basicConstraints", "critical,CA:FALSE"},
                                       {"subjectAltName", "DNS:localhost"},
                                       {"extendedKeyUsage", "serverAuth"},
                                       {"authorityKeyIdentifier", "keyid"},
                                       {nullptr, nullptr}};
        X509* server = make_certificate(server_key, "localhost", ca, ca_key, server_ext, 2);
        made.ca_pem = to_pem(ca);
        made.server_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(made.server_context, server);
        SSL_CTX_use_PrivateKey(made.server_context, server_key);
        // The context keeps its own references to the certificate and key, so these can be freed
        // here.
        X509_free(server);
        X509_free(ca);
        EVP_PKEY_free(server_key);
        EVP_PKEY_free(ca_key);
        return made;
    }();
    return certificates;
}

}  // namespace vx::test
