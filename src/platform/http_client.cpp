/*
 * Sends an HTTP POST through a libcurl multi handle and returns once the final response head has
 * arrived, leaving the body to be read later. HttpClient::send builds a Transfer that owns the
 * handles, header lists and received state. It configures curl with the caller's headers, proxy
 * settings from the environment, and only the embedded or given root certificates. It then drives
 * the transfer until the head arrives, following redirects itself. The header callback tracks each
 * head to tell redirects from the final response. The body callback keeps bytes only after that,
 * up to HTTP_BODY_LIMIT. HttpResponse keeps the Transfer alive so that read_body can finish it
 * under its own time limit.
 */
#include "platform/http_client.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/ascii.hpp"
#include "embedded/public_roots.hpp"
#include "platform/curl_api.hpp"
#include "platform/http_proxy_env.hpp"
#include "platform/http_status.hpp"

namespace vx::platform {

using Clock = std::chrono::steady_clock;

namespace {

// The loaded library: only used once `send` has found it there.
const CurlApi& curl() {
    return *curl_api();
}

}  // namespace

// Everything one request owns. curl's callbacks get its address, so HttpResponse holds it behind a
// unique_ptr to keep that address and the handles valid while the body is read.
struct Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* get_headers = nullptr;  // after a redirect that turns the POST into a GET
    curl_slist* proxy_headers = nullptr;
    // curl is pointed at these bytes for the POST, so they must live as long as the transfer.
    std::string request_body;
    std::chrono::milliseconds body_time_limit{};

    // Head until the end of the final head, the one that is not followed; body after.
    bool in_body = false;
    bool location_seen = false;   // in the head being received
    bool follow_pending = false;  // the head just received is a redirect to follow
    // The status of the redirect awaiting a restart: 301, 302 and 303 turn a POST into a GET,
    // while 307 and 308 keep it.
    long redirect_code = 0;
    bool posting = true;  // the body still goes with the request
    bool secure = false;  // the request's current URL is https
    bool done = false;
    CURLcode result = CURLE_OK;
    // The final response's status, set when its head ends.
    int status_code = 0;
    std::string body;

    // The easy handle is detached from the multi before either is cleaned up; the header lists are
    // freed after both handles are gone.
    ~Transfer() {
        if (multi && easy) curl().multi_remove_handle(multi, easy);
        if (easy) curl().easy_cleanup(easy);
        if (multi) curl().multi_cleanup(multi);
        curl().slist_free_all(headers);
        curl().slist_free_all(get_headers);
        curl().slist_free_all(proxy_headers);
    }
};

namespace {

using ascii::iequals;

// Letters, digits and the listed symbols: the only characters set_header accepts in a header name.
bool is_token_char(unsigned char c) {
    if (ascii::is_digit(c) || ascii::is_alpha(c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Strips spaces and tabs at the front, and also CR and LF at the back, so a raw header line loses
// its line ending.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// curl calls this for each line of every head it receives: interim, redirect and final. A status
// line starts a new head and forgets any earlier Location. On the blank line, a redirect status
// with a non-empty Location marks a follow. Any other code of 200 or more, including a redirect
// without Location, is the final head and switches to body mode. Codes below 200 change nothing,
// and the next head follows.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (t.in_body) return length;  // trailers
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        t.location_seen = false;
    } else if (line == "\r\n" || line == "\n") {
        long code = 0;
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        if (redirect && t.location_seen) {
            t.follow_pending = true;
            t.redirect_code = code;
        } else if (code >= 200) {
            t.in_body = true;
            t.status_code = static_cast<int>(code);
        }
    } else {
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && iequals(line.substr(0, colon), "location") &&
            !trim_blanks(line.substr(colon + 1)).empty())
            t.location_seen = true;
    }
    return length;
}

// Drops whatever arrives before the final head, such as a redirect's own body. It fails the
// transfer rather than grow past HTTP_BODY_LIMIT; the check subtracts so that the sum cannot
// overflow.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (!t.in_body) return length;
    if (length > HTTP_BODY_LIMIT - t.body.size()) return CURL_WRITEFUNC_ERROR;
    t.body.append(data, length);
    return length;
}

// Runs the transfer until it ends, or (with `until_body`) the final head has arrived.
// False when the deadline came first.
bool drive(Transfer& t, bool until_body, Clock::time_point deadline) {
    // Each pass lets curl do what it can without blocking and collects any completion message. It
    // then waits on the sockets for the time left or one second, whichever is less. A multi-level
    // error counts as done with CURLE_FAILED_INIT, so the caller sees a failure rather than a
    // timeout.
    for (;;) {
        int running = 0;
        if (curl().multi_perform(t.multi, &running) != CURLM_OK) {
            t.done = true;
            t.result = CURLE_FAILED_INIT;
            return true;
        }
        int left = 0;
        while (CURLMsg* message = curl().multi_info_read(t.multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                t.done = true;
                t.result = message->data.result;
            }
        }
        if (t.done || (until_body && t.in_body)) return true;
        auto now = Clock::now();
        if (now >= deadline) return false;
        // Rounded up so that a fraction of a millisecond does not become a zero-length poll.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        curl().multi_poll(t.multi, nullptr, 0, static_cast<int>(std::min<std::int64_t>(wait.count(), 1000)),
                          nullptr);
    }
}

// Reports success as a bool so that configure can chain the options with && and stop at the first
// failure.
template <class T>
bool set(CURL* easy, CURLoption option, T value) {
    return curl().easy_setopt(easy, option, value) == CURLE_OK;
}

// On a failed append the old list is kept, so the Transfer still owns, and later frees, everything
// appended so far.
bool append_line(curl_slist*& list, const std::string& line) {
    curl_slist* grown = curl().slist_append(list, line.c_str());
    if (grown) list = grown;
    return grown != nullptr;
}

// Only a lowercase "https:" prefix selects the https proxy settings; anything else uses the http
// ones. Called again on each redirect, since a new target may need a different proxy.
bool use_proxy_for(CURL* easy, std::string_view url) {
    ProxyChoice proxy = choose_proxy(url.substr(0, 6) == "https:" ? "https" : "http",
                                     [](const char* name) { return std::getenv(name); });
    return set(easy, CURLOPT_PROXY, proxy.proxy.c_str()) && set(easy, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
}

bool configure(Transfer& t, const RequestUrl& url, const HttpClientSettings& settings,
               const std::vector<std::pair<std::string, std::string>>& headers) {
    bool has_accept = false, has_type = false;
    for (const auto& [name, value] : headers) {
        has_accept = has_accept || iequals(name, "accept");
        bool content_type = iequals(name, "content-type");
        has_type = has_type || content_type;
        // curl drops "Name:" with nothing after it; "Name;" sends it empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (!append_line(t.headers, line) || (!content_type && !append_line(t.get_headers, line))) return false;
    }
    if (!has_accept && !(append_line(t.headers, "Accept: */*") && append_line(t.get_headers, "Accept: */*")))
        return false;
    // curl adds its own Content-Type to a POST and an Expect to large ones: suppress both.
    if (!(has_type || append_line(t.headers, "Content-Type:")) || !append_line(t.headers, "Expect:")) return false;
    // Nor its Proxy-Connection, on a request through a proxy and on a tunnel's CONNECT.
    if (!append_line(t.proxy_headers, "Proxy-Connection:")) return false;

    // Everything from the first '#' is cut off before the URL reaches curl.
    std::string target = url.href.substr(0, url.href.find('#'));
    std::span<const unsigned char> roots =
        settings.trusted_roots.empty() ? vx::embedded::public_roots() : settings.trusted_roots;
    // An empty trusted_roots setting means the embedded public roots. CURL_BLOB_COPY makes curl
    // keep its own copy, so the local blob may go when configure returns.
    curl_blob blob{const_cast<unsigned char*>(roots.data()), roots.size(), CURL_BLOB_COPY};
    CURL* e = t.easy;
    // Redirects are followed here, not by curl, which would also follow a 300 or a 304.
    return set(e, CURLOPT_URL, target.c_str()) && set(e, CURLOPT_PROTOCOLS_STR, "http,https") &&
           set(e, CURLOPT_FOLLOWLOCATION, 0L) && use_proxy_for(e, target) &&
           set(e, CURLOPT_POST, 1L) && set(e, CURLOPT_POSTFIELDS, t.request_body.c_str()) &&
           set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request_body.size())) &&
           set(e, CURLOPT_HTTPHEADER, t.headers) && set(e, CURLOPT_PROXYHEADER, t.proxy_headers) &&
           set(e, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE) &&
           // Only the built-in roots count: the system store is never consulted.
           set(e, CURLOPT_CAINFO, static_cast<char*>(nullptr)) &&
           set(e, CURLOPT_CAPATH, static_cast<char*>(nullptr)) &&
           set(e, CURLOPT_PROXY_CAINFO, static_cast<char*>(nullptr)) &&
           set(e, CURLOPT_PROXY_CAPATH, static_cast<char*>(nullptr)) &&
           set(e, CURLOPT_CAINFO_BLOB, &blob) && set(e, CURLOPT_PROXY_CAINFO_BLOB, &blob) &&
           set(e, CURLOPT_SSL_VERIFYPEER, 1L) && set(e, CURLOPT_SSL_VERIFYHOST, 2L) &&
           set(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
           // A name lookup stuck past the limit must not hold up the cleanup.
           set(e, CURLOPT_QUICK_EXIT, 1L) && set(e, CURLOPT_NOSIGNAL, 1L) &&
           set(e, CURLOPT_HEADERFUNCTION, &on_header) && set(e, CURLOPT_HEADERDATA, &t) &&
           set(e, CURLOPT_WRITEFUNCTION, &on_body) && set(e, CURLOPT_WRITEDATA, &t);
}

// Points the transfer at the target of the redirect just received. False when there is
// none, it is not http/https, or it would carry the body from https into clear text.
bool restart_at_redirect(Transfer& t) {
    // curl resolves the Location against the current URL into CURLINFO_REDIRECT_URL even though it
    // follows nothing itself.
    char* next = nullptr;
    if (curl().easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) return false;
    std::string target = next;
    // The scheme is everything before the first ':', lowercased, so "HTTPS" counts; a target
    // without a colon yields the whole string and is refused.
    const std::string scheme = ascii::lowered(target.substr(0, target.find(':')));
    if (scheme != "http" && scheme != "https") return false;
    // A 301, 302 or 303 turns a POST into a GET that sends no body. A 307 or 308 resends the body,
    // which is refused when it would leave https for http. Once posting is false, neither rule
    // applies to later redirects.
    bool to_get = t.posting && (t.redirect_code == 301 || t.redirect_code == 302 || t.redirect_code == 303);
    if (t.posting && !to_get && t.secure && scheme == "http") return false;
    // The handle leaves the multi before its options change, and is added back only once every
    // option has been set.
    curl().multi_remove_handle(t.multi, t.easy);
    t.secure = scheme == "https";
    if (to_get) t.posting = false;
    if (!set(t.easy, CURLOPT_URL, target.c_str()) || !use_proxy_for(t.easy, target) ||
        (to_get && !(set(t.easy, CURLOPT_HTTPGET, 1L) && set(t.easy, CURLOPT_HTTPHEADER, t.get_headers))))
        return false;
    // Clears the previous leg's completion and redirect marks so that drive waits for the new
    // leg's head.
    t.done = false;
    t.result = CURLE_OK;
    t.follow_pending = t.location_seen = false;
    return curl().multi_add_handle(t.multi, t.easy) == CURLM_OK;
}

}  // namespace

// The kind's phrase, followed by " for url (...)" with the shown URL when one is given; read_body
// passes none.
HttpFailure http_failure(HttpFailureKind kind, const std::string& shown_url) {
    static constexpr std::string_view words[] = {"builder error", "error sending request",
                                                 "error following redirect",
                                                 "error decoding response body"};
    std::string description(words[static_cast<int>(kind)]);
    if (!shown_url.empty()) description += " for url (" + shown_url + ")";
    return {kind, std::move(description)};
}

bool HttpRequest::has_header(std::string_view name) const {
    return std::any_of(headers_.begin(), headers_.end(),
                       [&](const auto& header) { return iequals(header.first, name); });
}

// An invalid name (empty, or with a non-token character) or value (CR, LF, NUL, or blanks at
// either end) sets bad_header_ and stores nothing. A valid header replaces every earlier one of
// the same name, compared without case, and moves to the end.
void HttpRequest::set_header(std::string_view name, std::string_view value) {
    bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return is_token_char(static_cast<unsigned char>(c));
    });
    valid = valid && value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
            trim_blanks(value).size() == value.size();
    if (!valid) {
        bad_header_ = true;
        return;
    }
    auto same = [&](const auto& header) { return iequals(header.first, name); };
    headers_.erase(std::remove_if(headers_.begin(), headers_.end(), same), headers_.end());
    headers_.emplace_back(std::string(name), std::string(value));
}

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer, int status_code)
    : transfer_(std::move(transfer)), status_code_(status_code) {}
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

std::string_view HttpResponse::reason_phrase() const { return platform::reason_phrase(status_code_); }

// Drives the rest of the transfer under body_time_limit, counted from this call. A timeout or any
// curl error, including the write error from the body limit, is reported as a Decode failure
// without a URL.
Result<std::string, HttpFailure> HttpResponse::read_body() {
    Transfer& t = *transfer_;
    if (!t.done && !drive(t, false, Clock::now() + t.body_time_limit))
        return Failure{http_failure(HttpFailureKind::Decode, {})};
    if (t.result != CURLE_OK) return Failure{http_failure(HttpFailureKind::Decode, {})};
    return std::move(t.body);
}

HttpClient::HttpClient(HttpClientSettings settings) : settings_(settings) {}

HttpRequest HttpClient::post(std::string_view url) const { return HttpRequest(classify_request_url(url)); }

Result<HttpResponse, HttpFailure> HttpClient::send(HttpRequest request) const {
    // One deadline covers the head of every redirect leg together, not each leg separately.
    const Clock::time_point deadline = Clock::now() + settings_.head_time_limit;
    const RequestUrl& url = request.url_;
    if (url.kind == RequestUrlKind::NotAbsolute) return Failure{http_failure(HttpFailureKind::Builder, {})};
    if (request.failed()) return Failure{http_failure(HttpFailureKind::Builder, url.shown)};

    if (curl_api() == nullptr) return Failure{http_failure(HttpFailureKind::Builder, url.shown)};
    auto t = std::make_unique<Transfer>();
    t->request_body = std::move(request.body_);
    t->body_time_limit = settings_.body_time_limit;
    // Set from the caller's URL here; restart_at_redirect updates it for each leg.
    t->secure = url.href.starts_with("https:");
    t->multi = curl().multi_init();
    t->easy = curl().easy_init();
    if (!t->multi || !t->easy || !configure(*t, url, settings_, request.headers_) ||
        curl().multi_add_handle(t->multi, t->easy) != CURLM_OK)
        return Failure{http_failure(HttpFailureKind::Builder, url.shown)};

    // A final head ends the loop; a redirect restarts at its target. `followed` counts restarts,
    // so at most REDIRECT_LIMIT redirects are followed, and the next one fails as a Redirect
    // error.
    for (long followed = 0;; ++followed) {
        if (!drive(*t, true, deadline)) return Failure{http_failure(HttpFailureKind::Send, url.shown)};
        if (t->in_body) break;
        // Ended without a final head: also a head cut off mid-line, which curl lets pass.
        if (t->result != CURLE_OK || !t->follow_pending) {
            return Failure{http_failure(HttpFailureKind::Send, url.shown)};
        }
        if (followed == REDIRECT_LIMIT || !restart_at_redirect(*t))
            return Failure{http_failure(HttpFailureKind::Redirect, url.shown)};
    }
    // Copied before the Transfer is moved into the response.
    int status = t->status_code;
    return HttpResponse(std::move(t), status);
}

}  // namespace vx::platform
