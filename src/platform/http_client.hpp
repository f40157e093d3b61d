#pragma once
// Blocking HTTP client for one POST at a time, on libcurl. A client serves one request;
// the answer's head arrives with the client no longer needed, and the body is read after.
#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "platform/request_url.hpp"

namespace vx::platform {

inline constexpr std::chrono::seconds HTTP_TIMEOUT{30};
inline constexpr long REDIRECT_LIMIT = 10;
// Far above any device-login answer; keeps a hostile server from filling memory.
inline constexpr std::size_t HTTP_BODY_LIMIT = 1024 * 1024;

enum class HttpFailureKind {
    Builder,   // "builder error"
    Send,      // "error sending request"
    Redirect,  // "error following redirect"
    Decode,    // "error decoding response body"
};

struct HttpFailure {
    HttpFailureKind kind;
    std::string description;  // the kind's words, plus " for url (URL)" where it applies
};

// The failure with its description: the kind's words, then " for url (URL)" when a URL is given.
HttpFailure http_failure(HttpFailureKind kind, const std::string& shown_url = {});

struct HttpClientSettings {
    std::chrono::milliseconds head_time_limit = HTTP_TIMEOUT;  // hand-over to the final head
    std::chrono::milliseconds body_time_limit = HTTP_TIMEOUT;  // fresh, for the whole body
    // PEM roots that server certificates must chain to; empty means the built-in set.
    std::span<const unsigned char> trusted_roots;
};

class HttpRequest {
public:
    bool failed() const { return url_.kind != RequestUrlKind::Http || bad_header_; }
    bool has_header(std::string_view name) const;  // names compare case-insensitively
    // A name or value that would break the header block fails the request instead.
    void set_header(std::string_view name, std::string_view value);
    void set_body(std::string body) { body_ = std::move(body); }

private:
    friend class HttpClient;
    explicit HttpRequest(RequestUrl url) : url_(std::move(url)) {}

    RequestUrl url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_;
    bool bad_header_ = false;
};

struct Transfer;

class HttpResponse {
public:
    HttpResponse(HttpResponse&&) noexcept;
    HttpResponse& operator=(HttpResponse&&) noexcept;
    ~HttpResponse();

    int status_code() const { return status_code_; }
    std::string_view reason_phrase() const;

    // Receives the rest of the body within the body time limit and HTTP_BODY_LIMIT.
    // Meant to be called once: the body is handed over, not kept.
    Result<std::string, HttpFailure> read_body();

private:
    friend class HttpClient;
    HttpResponse(std::unique_ptr<Transfer> transfer, int status_code);

    std::unique_ptr<Transfer> transfer_;
    int status_code_;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});

    HttpRequest post(std::string_view url) const;
    // Blocks until the final answer's head has arrived or the send has failed.
    Result<HttpResponse, HttpFailure> send(HttpRequest request) const;

private:
    HttpClientSettings settings_;
};

}  // namespace vx::platform
