#include "embedded/public_roots.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The base64 body of every PEM certificate in `pem`, white space removed.
std::set<std::string> certificates_in(std::string_view pem) {
    constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    std::set<std::string> found;
    for (std::size_t at = pem.find(begin); at != std::string_view::npos; at = pem.find(begin, at)) {
        at += begin.size();
        std::size_t stop = pem.find(end, at);
        if (stop == std::string_view::npos) break;
        std::string body;
        for (char c : pem.substr(at, stop - at))
            if (c != '\n' && c != '\r' && c != ' ' && c != '\t') body += c;
        found.insert(std::move(body));
        at = stop;
    }
    return found;
}

std::set<std::string> certificates_under(const fs::path& dir) {
    std::set<std::string> found;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
        if (entry.path().extension() != ".crt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        found.merge(certificates_in(text.str()));
    }
    return found;
}

// The system bundle also carries every CA that the build machine's administrator added
// (a company's or an intercepting proxy's); none of those may become trusted by the program.
TEST(PublicRootsTest, AreTheShippedMozillaRootsAndNothingElse) {
    const std::span<const unsigned char> roots = embedded::public_roots();
    const std::set<std::string> built_in =
        certificates_in({reinterpret_cast<const char*>(roots.data()), roots.size()});
    const std::set<std::string> mozilla = certificates_under("/usr/share/ca-certificates/mozilla");
    ASSERT_GT(mozilla.size(), 100u);

    std::size_t foreign = 0, missing = 0;
    for (const std::string& certificate : built_in) foreign += !mozilla.contains(certificate);
    for (const std::string& certificate : mozilla) missing += !built_in.contains(certificate);
    EXPECT_EQ(foreign, 0u) << "built-in roots that are not Mozilla's";
    EXPECT_EQ(missing, 0u) << "Mozilla roots left out";
}

}  // namespace
}  // namespace vx
