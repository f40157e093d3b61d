#pragma once
// A private CA and a server certificate for "localhost", made at run time.
#include <openssl/ssl.h>

#include <span>
#include <string>

namespace vx::test {

struct TestCertificates {
    std::string ca_pem;
    SSL_CTX* server_context = nullptr;  // owned; lives for the test program

    static const TestCertificates& get();

    // The CA as the roots a client trusts.
    std::span<const unsigned char> ca_roots() const {
        return {reinterpret_cast<const unsigned char*>(ca_pem.data()), ca_pem.size()};
    }
};

}  // namespace vx::test
