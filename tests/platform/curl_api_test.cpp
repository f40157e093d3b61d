// libcurl is loaded on first use, whole or not at all.
#include <gtest/gtest.h>

#include "platform/curl_api.hpp"

namespace vx::platform {
namespace {

// The same pointer from a second call shows the library is loaded once, and an easy handle is
// made, given a URL, asked for its effective URL and freed, so each of these table entries is
// reached and works.
TEST(CurlApi, LoadsTheLibraryWithEveryFunctionTheClientCalls) {
    const platform::CurlApi* api = platform::curl_api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api, platform::curl_api()) << "loaded once";
    CURL* easy = api->easy_init();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(api->easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1/"), CURLE_OK);
    char* url = nullptr;
    EXPECT_EQ(api->easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    api->easy_cleanup(easy);
}

// load_curl_api gives nothing when the file cannot be opened and also when it opens but is not
// libcurl, as libz.so.1 is.
TEST(CurlApi, NothingForALibraryThatIsMissingOrIsNotLibcurl) {
    for (const char* name : {"libvx-no-such-library.so.1", "libz.so.1"}) {
        EXPECT_FALSE(platform::load_curl_api(name).has_value()) << name;
    }
}

}  // namespace
}  // namespace vx::platform
