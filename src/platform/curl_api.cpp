/*
 * Loads libcurl at run time with dlopen and fills a table of its easy, multi and slist functions
 * through dlsym, so callers reach libcurl only through CurlApi pointers. load_curl_api resolves
 * every name before it calls curl_global_init, and it closes the library again on either failure.
 * curl_api keeps the first result in a function-local static, so every later call shares that
 * table, or the null it gave.
 */
#include "platform/curl_api.hpp"

#include <dlfcn.h>

namespace vx::platform {

namespace {

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    // dlsym hands back a void*, and casting it to the caller's pointer type lets one template fill
    // every field, whatever its signature.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

Result<CurlApi, std::string> load_curl_api(const char* library_name) {
    // Local: its symbols stay out of the way of everything loaded later. Kept to the end.
    void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        return Failure{std::string(why != nullptr ? why : "it cannot be loaded")};
    }
    CurlApi api{};
    CURLcode (*global_init)(long) = nullptr;
    const bool complete =
        resolve(library, "curl_global_init", global_init) && resolve(library, "curl_easy_init", api.easy_init) &&
        resolve(library, "curl_easy_setopt", api.easy_setopt) &&
        resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
        resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
        resolve(library, "curl_multi_init", api.multi_init) &&
        resolve(library, "curl_multi_add_handle", api.multi_add_handle) &&
        resolve(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
        resolve(library, "curl_multi_perform", api.multi_perform) &&
        resolve(library, "curl_multi_info_read", api.multi_info_read) &&
        resolve(library, "curl_multi_poll", api.multi_poll) &&
        resolve(library, "curl_multi_cleanup", api.multi_cleanup) &&
        resolve(library, "curl_slist_append", api.slist_append) &&
        resolve(library, "curl_slist_free_all", api.slist_free_all);
    // The && chain stops at the first missing name and leaves the later fields null, but the whole
    // table is then dropped, and global_init is called only once every name resolved.
    if (!complete || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(library);
        return Failure{std::string(complete ? "curl_global_init failed" : "a function of libcurl is missing")};
    }
    return api;
}

const CurlApi* curl_api() {
    // A function-local static is initialised once, even when several threads arrive at once, so a
    // failed load is never tried again and every later call returns nullptr.
    static const Result<CurlApi, std::string> api = load_curl_api(VX_CURL_LIBRARY_NAME);
    return api ? &*api : nullptr;
}

}  // namespace vx::platform
