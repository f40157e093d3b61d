/*
 * Serves HTTP on a free loopback port: a thread accepts connections and starts one worker thread
 * each, which completes a TLS handshake when a context was given and hands a Connection to the
 * handler. Connection parses requests from a buffer that keeps bytes past the current request and
 * records each one under the server's mutex. The destructor sets stopping_, wakes stalled
 * handlers, shuts the listener down to end accept4, then joins every thread.
 */
#include "test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <stdexcept>

#include "common/ascii.hpp"

namespace vx::test {
namespace {

// A TCP socket bound to a free port on 127.0.0.1, and that port.
int bind_loopback(int& port) {
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname then reports.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// Case-insensitive and linear; the first of repeated headers wins, and null means it is absent.
const std::string* ReceivedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (ascii::iequals(key, name)) return &value;
    return nullptr;
}

long Connection::read_some(char* buffer, int size) {
    // Both give the number of bytes, 0 at end and a negative value on error, so callers take n <=
    // 0 as the end of the connection.
    if (tls_) return SSL_read(tls_, buffer, size);
    return ::recv(fd_, buffer, static_cast<size_t>(size), 0);
}

std::optional<ReceivedRequest> Connection::read_request() {
    char buffer[4096];
    std::size_t head_end;
    // pending_ may already hold a whole head left from bytes read with the previous request, and
    // then nothing is read here.
    while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos) {
        long n = read_some(buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    ReceivedRequest request;
    std::string_view head(pending_.data(), head_end);
    std::size_t line_end = head.find("\r\n");
    request.request_line = std::string(head.substr(0, line_end));
    // Each pass takes the line after the previous line end, and the last runs to the end of the
    // head. A line without a colon has colon at npos, and npos + 1 wraps to 0, so "Host" gives
    // name and value both "Host".
    while (line_end != std::string_view::npos) {
        std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        std::string_view line = head.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
        std::size_t colon = line.find(':');
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    // Drops the head and its four-byte blank line, leaving the body and whatever follows it.
    pending_.erase(0, head_end + 4);
    std::size_t length = 0;
    // Without Content-Length the body is empty; std::stoul throws on a value that is not a number.
    if (const std::string* declared = request.header("Content-Length")) length = std::stoul(*declared);
    while (pending_.size() < length) {
        long n = read_some(buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    request.body = pending_.substr(0, length);
    // Bytes past the body stay in pending_, so a pipelined next request is kept for the next call.
    pending_.erase(0, length);
    {
        // Recorded only once complete, so requests() never shows a half-read request.
        std::lock_guard lock(server_.mutex_);
        server_.requests_.push_back(request);
    }
    return request;
}

bool Connection::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // Each pass sends what the last left over; MSG_NOSIGNAL keeps a closed peer from raising
        // SIGPIPE on a plain socket.
        long n = tls_ ? SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()))
                      : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Holds the connection open without answering until the destructor sets stopping_.
void Connection::stall() {
    std::unique_lock lock(server_.mutex_);
    server_.stopped_cv_.wait(lock, [&] { return server_.stopping_; });
}

TestServer::TestServer(Handler handler, SSL_CTX* tls) : handler_(std::move(handler)), tls_(tls) {
    std::signal(SIGPIPE, SIG_IGN);  // TLS writes to a peer that has gone must not end the tests
    listener_ = bind_loopback(port_);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("test server: cannot listen on loopback");
    }
    // Started last, once the listener is ready, since accept_loop uses it at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so stall's wait predicate and accept_loop read it consistently.
        stopping_ = true;
    }
    stopped_cv_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    // The listener's shutdown wakes the blocked accept4, after which accept_loop sees stopping_
    // and returns.
    acceptor_.join();
    // The acceptor is joined first, so workers_ no longer grows; a handler that never returns
    // keeps this join waiting.
    for (std::thread& worker : workers_) worker.join();
    ::close(listener_);
}

std::string TestServer::url(std::string_view path, std::string_view scheme, std::string_view host) const {
    return std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(port_) + std::string(path);
}

std::vector<ReceivedRequest> TestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestServer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

void TestServer::accept_loop() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // The check of stopping_ and the start of a worker happen under one lock, so a connection
        // accepted during shutdown is closed and never served.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (fd >= 0) ::close(fd);
            return;
        }
        // A failed accept is retried unless the server is stopping.
        if (fd < 0) continue;
        ++connections_;
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestServer::serve(int fd) {
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_);
        SSL_set_fd(ssl, fd);
        // A failed handshake closes the socket without calling the handler, though connections_
        // has already counted it.
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    Connection connection(*this, fd, ssl);
    handler_(connection);
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

// Each extra header must end in CRLF, since only the blank line follows: answer(200, "OK", "hi",
// "") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi".
std::string answer(int status, std::string_view reason, std::string_view body, std::string_view extra_headers) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + std::string(extra_headers) +
           "\r\n" + std::string(body);
}

// Sends the same bytes for every request on the connection until a read ends or fails.
TestServer::Handler answer_each(std::string reply) {
    return [reply](Connection& c) {
        while (c.read_request()) c.write(reply);
    };
}

// The socket is bound but never listens, so a connection to the port is refused.
RefusedPort::RefusedPort() {
    socket_ = bind_loopback(port_);
}

RefusedPort::~RefusedPort() {
    if (socket_ >= 0) ::close(socket_);
}

void clear_proxy_environment() {
    // Both lower and upper case spellings of each name are unset.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

}  // namespace vx::test
