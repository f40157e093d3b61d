#pragma once
// A scripted HTTP(S) server on 127.0.0.1 for the client's tests: each accepted connection
// runs the test's handler on a thread of its own.
#include <openssl/ssl.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vx::test {

struct ReceivedRequest {
    std::string request_line;                                  // e.g. "POST /x HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;

    const std::string* header(std::string_view name) const;  // case-insensitive
};

class TestServer;

class Connection {
public:
    // Reads one request (head, then a Content-Length body); nothing on EOF or error.
    std::optional<ReceivedRequest> read_request();
    // False once the peer has gone.
    bool write(std::string_view bytes);
    // Blocks until the server shuts down: a peer that never answers.
    void stall();
    int socket() const { return fd_; }

private:
    friend class TestServer;
    Connection(TestServer& server, int fd, SSL* tls) : server_(server), fd_(fd), tls_(tls) {}
    long read_some(char* buffer, int size);

    TestServer& server_;
    int fd_;
    SSL* tls_;
    std::string pending_;
};

class TestServer {
public:
    using Handler = std::function<void(Connection&)>;

    // With `tls`, every connection does a TLS handshake first.
    explicit TestServer(Handler handler, SSL_CTX* tls = nullptr);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path, std::string_view scheme = "http",
                    std::string_view host = "127.0.0.1") const;
    std::vector<ReceivedRequest> requests() const;
    // Connections accepted so far, whether or not a request came on them.
    std::size_t connections() const;

private:
    friend class Connection;
    void accept_loop();
    void serve(int fd);

    Handler handler_;
    SSL_CTX* tls_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_cv_;
    bool stopping_ = false;
    std::vector<ReceivedRequest> requests_;
    std::size_t connections_ = 0;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// "HTTP/1.1 <status> <reason>" with a Content-Length head and the body.
std::string answer(int status, std::string_view reason, std::string_view body, std::string_view extra_headers = "");
// Answers every request on the connection with `reply`.
TestServer::Handler answer_each(std::string reply);
// Removes every proxy variable, so that nothing the machine sets takes a test off loopback.
void clear_proxy_environment();

// A loopback port that refuses connections: bound but not listening, so no other test can
// take it while it is held.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace vx::test
