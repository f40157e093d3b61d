#pragma once
// libcurl, loaded at the first exchange instead of at start-up: the library and the thirty that
// it brings in cost the window's start-up time and memory, and only a sign-in needs them.
#include <curl/curl.h>

#include <string>

#include "common/result.hpp"

namespace vx::platform {

struct CurlApi {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// The library, loaded and globally initialised on the first call; nothing when it cannot be
// loaded or initialised. Safe to call from any thread.
const CurlApi* curl_api();

// Loads the library of that name and initialises it; fails with why it could not.
Result<CurlApi, std::string> load_curl_api(const char* library_name);

}  // namespace vx::platform
