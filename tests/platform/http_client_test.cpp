#include "platform/http_client.hpp"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "http_settings.hpp"
#include "temp_tree.hpp"
#include "test_certificates.hpp"
#include "test_server.hpp"

namespace vx::platform {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::answer_each;
using test::Connection;
using test::quick_settings;
using test::TestServer;
using testing::Pair;
using testing::UnorderedElementsAre;

// Keeps whatever proxy the machine has away from the tests: nothing may leave loopback.
class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        test::clear_proxy_environment();
    }

    static Result<HttpResponse, HttpFailure> post(const std::string& url, std::string body = "{}",
                                                  HttpClientSettings settings = quick_settings()) {
        HttpClient client(settings);
        HttpRequest request = client.post(url);
        request.set_header("Content-Type", "application/json");
        request.set_body(std::move(body));
        return client.send(std::move(request));
    }

    static std::string failure_of(const Result<HttpResponse, HttpFailure>& result) {
        return result ? "(an answer)" : result.error().description;
    }
};

std::string body_of(Result<HttpResponse, HttpFailure>& result) {
    if (!result) return "(failed: " + result.error().description + ")";
    auto body = result->read_body();
    if (!body) return "(body failed: " + body.error().description + ")";
    return *body;
}

// --- what goes on the wire ---

// Directly, and through a proxy named by each of its variables, which gets the same request
// in absolute form: nothing of libcurl's own is added for the proxy either.
TEST_F(HttpClientTest, SendsExactlyTheHeadersAndTheBodyBytes) {
    const std::string small = R"({"token":"t\"\\","usbSerialNumber":"AB-1","returnUrl":"/é"})";
    const std::string large(3 * 1024 * 1024 / 2, 'x');  // big enough for curl to want Expect
    for (const std::string proxy_variable : {"", "HTTP_PROXY", "http_proxy", "ALL_PROXY"}) {
        TestServer server(answer_each(answer(200, "OK", "done")));
        std::string host = "127.0.0.1:" + std::to_string(server.port());
        if (!proxy_variable.empty()) {
            setenv(proxy_variable.c_str(), ("http://" + host).c_str(), 1);
            host = "127.0.0.2:9";  // never reached: only the proxy is
        }
        const std::string url = "http://" + host + "/auth/device-login/request";
        for (const std::string& body : {small, large, std::string()}) {
            auto result = post(url, body);
            EXPECT_EQ(body_of(result), "done") << proxy_variable;
            ASSERT_FALSE(server.requests().empty()) << proxy_variable;
            const test::ReceivedRequest request = server.requests().back();
            EXPECT_EQ(request.request_line,
                      "POST " + (proxy_variable.empty() ? "/auth/device-login/request" : url) + " HTTP/1.1");
            EXPECT_THAT(request.headers,
                        UnorderedElementsAre(Pair("Host", host), Pair("Accept", "*/*"),
                                             Pair("Content-Type", "application/json"),
                                             Pair("Content-Length", std::to_string(body.size()))))
                << proxy_variable;
            EXPECT_TRUE(request.body == body) << "body of " << body.size() << " bytes differs";
        }
        if (!proxy_variable.empty()) unsetenv(proxy_variable.c_str());
    }
}

TEST_F(HttpClientTest, AddsNoContentTypeOfItsOwnAndKeepsTheCallersAccept) {
    TestServer server(answer_each(answer(200, "OK", "")));
    HttpClient client(quick_settings());
    HttpRequest request = client.post(server.url("/x"));
    request.set_header("Accept", "text/plain");
    request.set_body("a=b");
    auto result = client.send(std::move(request));
    ASSERT_TRUE(result.has_value()) << failure_of(result);
    EXPECT_THAT(server.requests().at(0).headers,
                UnorderedElementsAre(Pair("Host", testing::_), Pair("Accept", "text/plain"), Pair("Content-Length", "3")));
}

TEST_F(HttpClientTest, HeaderThatWouldBreakTheHeadFailsTheRequest) {
    for (auto [name, value] : {std::pair{"X-A", "b\r\nInjected: 1"}, std::pair{"Bad Name", "v"}, std::pair{"", "v"}}) {
        HttpClient client(quick_settings());
        HttpRequest request = client.post("http://127.0.0.1:9/x");
        request.set_header(name, value);
        EXPECT_TRUE(request.failed());
        EXPECT_EQ(failure_of(client.send(std::move(request))), "builder error for url (http://127.0.0.1:9/x)");
    }
}

TEST_F(HttpClientTest, CredentialsInTheAddressGoAsBasicAuthButNeverIntoADescription) {
    TestServer server([](Connection& c) {
        if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nConte");  // cut off: a send failure
    });
    auto result = post("http://user:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/x");
    EXPECT_EQ(failure_of(result),
              "error sending request for url (http://user:***@127.0.0.1:" + std::to_string(server.port()) + "/x)");
    const std::vector<test::ReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string* authorization = requests[0].header("Authorization");
    ASSERT_NE(authorization, nullptr);
    EXPECT_EQ(*authorization, "Basic dXNlcjpzM2NyZXQ=");
}

// --- answers ---

struct AnswerCase {
    int status;
    std::string reason_sent;
    std::string body;
    std::string reason_reported;
};

TEST_F(HttpClientTest, ReportsStatusWithTheStandardReasonAndKeepsTheBody) {
    const AnswerCase cases[] = {
        {401, "Nope", R"({"loginUrl":"x"})", "Unauthorized"},
        {418, "Teapot", "", "I'm a teapot"},
        {599, "Whatever", "", "<unknown status code>"},
        {200, "OK", "<html><body>hi</body></html>", "OK"},
        {204, "No Content", "", "No Content"},
        {304, "Not Modified", "", "Not Modified"},
    };
    for (const AnswerCase& c : cases) {
        std::string reply = c.status == 204 || c.status == 304
                                ? "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason_sent + "\r\n\r\n"
                                : answer(c.status, c.reason_sent, c.body);
        TestServer server(answer_each(reply));
        auto result = post(server.url("/x"));
        HttpResponse* response = result ? &*result : nullptr;
        ASSERT_NE(response, nullptr) << c.status << ": " << failure_of(result);
        EXPECT_EQ(response->status_code(), c.status);
        EXPECT_EQ(response->reason_phrase(), c.reason_reported);
        EXPECT_EQ(body_of(result), c.body) << c.status;
    }
}

TEST_F(HttpClientTest, AnswerDroppedUnreadDoesNotWaitForItsBody) {
    TestServer server([](Connection& c) {
        if (!c.read_request()) return;
        c.write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 1000\r\n\r\npartial");
        c.stall();
    });
    auto result = post(server.url("/x"));
    ASSERT_TRUE(result.has_value()) << failure_of(result);
    EXPECT_EQ(result->status_code(), 401);
}

// --- redirects ---

// /hop/N answers with a redirect to /hop/N-1; /hop/0 with the final answer.
TestServer::Handler redirect_chain(int code, std::string last_target = "/hop/0") {
    return [code, last_target](Connection& c) {
        while (auto request = c.read_request()) {
            std::string path = request->request_line.substr(request->request_line.find(' ') + 1);
            path = path.substr(0, path.find(' '));
            int hop = std::stoi(path.substr(path.rfind('/') + 1));
            if (hop == 0) {
                c.write(answer(200, "OK", request->request_line.substr(0, request->request_line.find(' ')) + " " +
                                              request->body));
                continue;
            }
            std::string target = hop == 1 ? last_target : "/hop/" + std::to_string(hop - 1);
            c.write(answer(code, "Redirect", "", "Location: " + target + "\r\n"));
        }
    };
}

TEST_F(HttpClientTest, FollowsTenRedirectsAndFailsOnTheEleventh) {
    TestServer server(redirect_chain(307));
    auto ten = post(server.url("/hop/10"), "payload");
    EXPECT_EQ(body_of(ten), "POST payload");  // 307 keeps the method and the body
    auto eleven = post(server.url("/hop/11"), "payload");
    EXPECT_EQ(failure_of(eleven), "error following redirect for url (" + server.url("/hop/11") + ")");
}

TEST_F(HttpClientTest, SeeOtherTurnsThePostIntoAGet) {
    TestServer server(redirect_chain(303));
    auto result = post(server.url("/hop/2"), "payload");
    EXPECT_EQ(body_of(result), "GET ");
}

TEST_F(HttpClientTest, RedirectOnlyToHttpOrHttps) {
    for (const char* target : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/"}) {
        TestServer server(redirect_chain(302, target));
        auto result = post(server.url("/hop/1"));
        EXPECT_EQ(failure_of(result), "error following redirect for url (" + server.url("/hop/1") + ")") << target;
    }
}

TEST_F(HttpClientTest, FollowsOnlyTheRedirectStatuses) {
    for (int code : {301, 302, 303, 307, 308}) {
        TestServer server(redirect_chain(code));
        auto result = post(server.url("/hop/1"));
        EXPECT_THAT(body_of(result), testing::StartsWith(code >= 307 ? "POST" : "GET")) << code;
    }
    for (int code : {300, 304, 305, 306, 399}) {
        TestServer server(redirect_chain(code));
        auto result = post(server.url("/hop/1"));
        HttpResponse* response = result ? &*result : nullptr;
        ASSERT_NE(response, nullptr) << code << ": " << failure_of(result);
        EXPECT_EQ(response->status_code(), code);
        EXPECT_EQ(server.requests().size(), 1u) << code;
    }
}

TEST_F(HttpClientTest, RedirectWithoutLocationIsTheAnswer) {
    TestServer server(answer_each(answer(301, "Moved", "")));
    auto result = post(server.url("/x"));
    ASSERT_TRUE(result.has_value()) << failure_of(result);
    EXPECT_EQ(result->status_code(), 301);
    EXPECT_EQ(result->reason_phrase(), "Moved Permanently");
}

// --- failures before the head ---

struct SendFailureCase {
    const char* name;
    TestServer::Handler handler;
};

TEST_F(HttpClientTest, NoUsableHeadIsASendFailureWithTheUrl) {
    const SendFailureCase cases[] = {
        {"closed at once", [](Connection&) {}},
        {"closed after the request", [](Connection& c) { c.read_request(); }},
        {"head cut off mid-line",
         [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nContent-Type: appl");
         }},
        {"head cut off after a line",
         [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n");
         }},
        {"not HTTP", [](Connection& c) {
             if (c.read_request()) c.write("SSH-2.0-OpenSSH\r\n\r\n");
         }},
        {"stalled before the head",
         [](Connection& c) {
             if (c.read_request()) c.stall();
         }},
        {"stalled inside the head",
         [](Connection& c) {
             if (!c.read_request()) return;
             c.write("HTTP/1.1 200 OK\r\n");
             c.stall();
         }},
        {"redirect body stalled",
         [](Connection& c) {
             if (!c.read_request()) return;
             c.write("HTTP/1.1 302 Found\r\nLocation: /y\r\nContent-Length: 10\r\n\r\nab");
             c.stall();
         }},
        // The URL shown is the one asked for, not the redirect's target.
        {"redirected to a closed port",
         [](Connection& c) {
             if (c.read_request()) c.write(answer(307, "Temporary Redirect", "", "Location: http://127.0.0.1:1/y\r\n"));
         }},
        // Each byte comes well within any idle time-out; only the limit on the whole head ends it.
        {"head dripped past the limit",
         [](Connection& c) {
             if (!c.read_request() || !c.write("HTTP/1.1 200 OK\r\nX-Drip: ")) return;
             for (int i = 0; i < 60; ++i) {  // three times the head limit
                 std::this_thread::sleep_for(50ms);
                 if (!c.write("a")) return;
             }
             c.write("\r\nContent-Length: 0\r\n\r\n");
         }},
        {"head flooded with header lines",
         [](Connection& c) {
             if (!c.read_request() || !c.write("HTTP/1.1 200 OK\r\n")) return;
             const std::string line = "X-Flood: " + std::string(1000, 'a') + "\r\n";
             for (int i = 0; i < 16 * 1024; ++i)
                 if (!c.write(line)) return;
             c.write("Content-Length: 0\r\n\r\n");
         }},
        {"one endless header line",
         [](Connection& c) {
             if (!c.read_request() || !c.write("HTTP/1.1 200 OK\r\nX-Flood: ")) return;
             const std::string chunk(64 * 1024, 'a');
             for (int i = 0; i < 256; ++i)
                 if (!c.write(chunk)) return;
             c.write("\r\nContent-Length: 0\r\n\r\n");
         }},
    };
    for (const SendFailureCase& c : cases) {
        TestServer server(c.handler);
        auto result = post(server.url("/auth/device-login/request"), "{}", quick_settings(1s, 1s));
        EXPECT_EQ(failure_of(result), "error sending request for url (" + server.url("/auth/device-login/request") + ")")
            << c.name;
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsASendFailure) {
    const test::RefusedPort refused;
    const std::string port = std::to_string(refused.port());
    auto result = post("http://127.0.0.1:" + port + "/x");
    EXPECT_EQ(failure_of(result), "error sending request for url (http://127.0.0.1:" + port + "/x)");
}

TEST_F(HttpClientTest, UnusableUrlIsABuilderErrorAndSendsNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "builder error"},
        {"example.com/auth/device-login/request", "builder error"},
        {"/auth/device-login/request", "builder error"},
        {"localhost:8080/auth/device-login/request", "builder error for url (localhost:8080/auth/device-login/request)"},
        {"ftp://127.0.0.1/x", "builder error for url (ftp://127.0.0.1/x)"},
        {"HTTP://127.0.0.1:99999/", "builder error"},
    };
    for (auto [url, description] : cases) {
        auto result = post(url);
        const HttpFailure* failure = result ? nullptr : &result.error();
        ASSERT_NE(failure, nullptr) << url;
        EXPECT_EQ(failure->kind, HttpFailureKind::Builder) << url;
        EXPECT_EQ(failure->description, description) << url;
    }
}

// A host is never cut short: whatever follows a NUL or another forbidden code point would
// otherwise be dropped, and the request would go to the host in front of it.
TEST_F(HttpClientTest, HostWithAForbiddenCodePointIsABuilderErrorAndReachesNoServer) {
    using namespace std::string_literals;
    TestServer server(answer_each(answer(200, "OK", "reached")));
    const std::string port = std::to_string(server.port());
    const std::string cases[] = {
        // Percent-encoded, in an ASCII and in an international domain.
        "http://127.0.0.1%00.bank.example:" + port + "/x",
        "http://127.0.0.1%00.\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80:" + port + "/x",
        "http://localhost%00.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%09.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%0A.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%20.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%2F.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%3A.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%40.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%25.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%01.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1%7F.\xd0\xbf:" + port + "/x",
        // Raw.
        "http://127.0.0.1\0.bank.example:"s + port + "/x",
        "http://127.0.0.1\0.\xd0\xbf:"s + port + "/x",
        "http://127.0.0.1\x01.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1 .\xd0\xbf:" + port + "/x",
        "http://127.0.0.1<.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1^.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1|.\xd0\xbf:" + port + "/x",
        "http://127.0.0.1\x7f.\xd0\xbf:" + port + "/x",
        // IPv6 literals: an IPv4-mapped one would reach the server.
        "http://[::ffff:127.0.0.1\0x]:"s + port + "/x",
        "http://[::1\0x]:"s + port + "/x",
        "http://[::ffff:127.0.0.1%00]:" + port + "/x",
        "http://[::ffff:127.0.0.1 ]:" + port + "/x",
    };
    for (const std::string& url : cases) {
        auto result = post(url);
        const HttpFailure* failure = result ? nullptr : &result.error();
        if (!failure) {
            ADD_FAILURE() << "sent: " << testing::PrintToString(url);
            continue;
        }
        EXPECT_EQ(failure->kind, HttpFailureKind::Builder) << testing::PrintToString(url);
        EXPECT_EQ(failure->description, "builder error") << testing::PrintToString(url);
    }
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(HttpClientTest, TabsAndLineBreaksAnywhereInTheAddressAreDropped) {
    TestServer server(answer_each(answer(200, "OK", "reached")));
    auto result = post("http://127.0.\t0.\n1\r:" + std::to_string(server.port()) + "/\tx");
    EXPECT_EQ(body_of(result), "reached");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].request_line, "POST /x HTTP/1.1");
}

// --- the body ---

TEST_F(HttpClientTest, BodyThatBreaksOffIsADecodingFailureWithoutUrl) {
    const SendFailureCase cases[] = {
        {"early close", [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
         }},
        {"bad chunking", [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n");
         }},
        {"chunked cut off", [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab");
         }},
        {"stalled body", [](Connection& c) {
             if (!c.read_request()) return;
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
             c.stall();
         }},
        {"body dripped past the limit", [](Connection& c) {
             if (!c.read_request() || !c.write("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n")) return;
             for (int i = 0; i < 40; ++i) {  // three times the body limit
                 std::this_thread::sleep_for(75ms);
                 if (!c.write("a")) return;
             }
         }},
        {"over the size bound", [](Connection& c) {
             if (c.read_request()) c.write(answer(200, "OK", std::string(HTTP_BODY_LIMIT + 1, 'x')));
         }},
        {"over the size bound, no length", [](Connection& c) {
             if (!c.read_request()) return;
             c.write("HTTP/1.1 200 OK\r\n\r\n");
             c.write(std::string(HTTP_BODY_LIMIT + 1, 'x'));
         }},
    };
    for (const SendFailureCase& c : cases) {
        TestServer server(c.handler);
        auto result = post(server.url("/x"), "{}", quick_settings(5s, 1s));
        EXPECT_EQ(body_of(result), "(body failed: error decoding response body)") << c.name;
    }
}

TEST_F(HttpClientTest, BodyUpToTheSizeBoundIsRead) {
    const std::string body(HTTP_BODY_LIMIT, 'y');
    TestServer chunked([&](Connection& c) {
        if (!c.read_request()) return;
        c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\n" + body + "\r\n0\r\n\r\n");
    });
    auto result = post(chunked.url("/x"));
    EXPECT_TRUE(body_of(result) == body);
}

TEST_F(HttpClientTest, BodyGetsAFreshTimeLimitAfterTheHead) {
    // Each wait stays under its own limit; together they exceed either one.
    TestServer server([](Connection& c) {
        if (!c.read_request()) return;
        std::this_thread::sleep_for(1800ms);
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
        std::this_thread::sleep_for(1800ms);
        c.write("late");
    });
    auto result = post(server.url("/x"), "{}", quick_settings(3s, 3s));
    EXPECT_EQ(body_of(result), "late");
}

// --- TLS ---

class HttpsTest : public HttpClientTest {
protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        certs_.file("ca.pem", test::TestCertificates::get().ca_pem);
    }
    void TearDown() override {
        unsetenv("SSL_CERT_FILE");
        unsetenv("SSL_CERT_DIR");
    }
    static HttpClientSettings trusting_test_ca() {
        HttpClientSettings settings = quick_settings();
        settings.trusted_roots = test::TestCertificates::get().ca_roots();
        return settings;
    }
    const test::TempTree certs_;
};

TEST_F(HttpsTest, BuiltInRootsOnlyTheSystemStoreIsIgnored) {
    TestServer server(answer_each(answer(200, "OK", "secure")), test::TestCertificates::get().server_context);
    setenv("SSL_CERT_FILE", certs_.path("ca.pem").c_str(), 1);
    setenv("SSL_CERT_DIR", certs_.root().c_str(), 1);
    const std::string url = server.url("/x", "https", "localhost");
    auto refused = post(url);
    EXPECT_EQ(failure_of(refused), "error sending request for url (" + url + ")");

    auto accepted = post(url, "{}", trusting_test_ca());
    EXPECT_EQ(body_of(accepted), "secure");
}

TEST_F(HttpsTest, WrongHostNameIsRefused) {
    TestServer server(answer_each(answer(200, "OK", "secure")), test::TestCertificates::get().server_context);
    const std::string url = server.url("/x", "https", "127.0.0.1");  // the certificate names localhost only
    EXPECT_EQ(failure_of(post(url, "{}", trusting_test_ca())), "error sending request for url (" + url + ")");
}

// Answers each path listed with a redirect (code, target) and any other path with 200.
TestServer::Handler redirects(std::map<std::string, std::pair<int, std::string>> hops) {
    return [hops = std::move(hops)](Connection& c) {
        while (auto request = c.read_request()) {
            std::string path = request->request_line.substr(request->request_line.find(' ') + 1);
            path = path.substr(0, path.find(' '));
            auto hop = hops.find(path);
            c.write(hop == hops.end() ? answer(200, "OK", "arrived")
                                      : answer(hop->second.first, "Redirect", "", "Location: " + hop->second.second + "\r\n"));
        }
    };
}

const std::string SECRET_BODY = R"({"token":"master-secret"})";

TEST_F(HttpsTest, BodyIsNeverRedirectedFromHttpsToPlainHttp) {
    TestServer plain(redirects({}));
    for (int code : {307, 308}) {
        TestServer secure(redirects({{"/x", {code, plain.url("/leak")}}}), test::TestCertificates::get().server_context);
        const std::string url = secure.url("/x", "https", "localhost");
        EXPECT_EQ(failure_of(post(url, SECRET_BODY, trusting_test_ca())),
                  "error following redirect for url (" + url + ")") << code;
    }
    EXPECT_EQ(plain.connections(), 0u);
}

struct RedirectCase {
    const char* name;
    int code;
    bool from_secure;
    bool to_secure;
    bool body_kept;
};

TEST_F(HttpsTest, RedirectsThatPutNoBodyInClearTextAreFollowed) {
    const RedirectCase cases[] = {
        {"301 to http", 301, true, false, false},
        {"302 to http", 302, true, false, false},
        {"303 to http", 303, true, false, false},
        {"307 to another https server", 307, true, true, true},
        {"308 to another https server", 308, true, true, true},
        {"307 from http to https", 307, false, true, true},
        {"308 from http to http", 308, false, false, true},
    };
    SSL_CTX* tls = test::TestCertificates::get().server_context;
    for (const RedirectCase& c : cases) {
        TestServer target(redirects({}), c.to_secure ? tls : nullptr);
        const std::string target_url = c.to_secure ? target.url("/end", "https", "localhost") : target.url("/end");
        TestServer first(redirects({{"/x", {c.code, target_url}}}), c.from_secure ? tls : nullptr);
        auto result = post(first.url("/x", c.from_secure ? "https" : "http", "localhost"), SECRET_BODY,
                           trusting_test_ca());
        EXPECT_EQ(body_of(result), "arrived") << c.name;
        const auto requests = target.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].request_line, c.body_kept ? "POST /end HTTP/1.1" : "GET /end HTTP/1.1") << c.name;
        EXPECT_EQ(requests[0].body, c.body_kept ? SECRET_BODY : "") << c.name;
    }
}

// Once a 303 has turned the POST into a GET there is no body left to protect.
TEST_F(HttpsTest, TemporaryRedirectToHttpIsFollowedOnceTheBodyIsGone) {
    TestServer plain(redirects({}));
    TestServer secure(redirects({{"/x", {303, "/get"}}, {"/get", {307, plain.url("/end")}}}),
                      test::TestCertificates::get().server_context);
    auto result = post(secure.url("/x", "https", "localhost"), SECRET_BODY, trusting_test_ca());
    EXPECT_EQ(body_of(result), "arrived");
    const auto requests = plain.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request_line, "GET /end HTTP/1.1");
    EXPECT_EQ(requests[0].body, "");
}

// --- proxies ---

TEST_F(HttpClientTest, ProxyFromEitherCaseOfTheVariables) {
    for (const char* variable : {"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) {
        TestServer proxy(answer_each(answer(200, "OK", "via proxy")));
        setenv(variable, ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        auto result = post("http://127.0.0.2:9/auth/device-login/request");
        unsetenv(variable);
        EXPECT_EQ(body_of(result), "via proxy") << variable;
        ASSERT_EQ(proxy.requests().size(), 1u) << variable;
        EXPECT_EQ(proxy.requests()[0].request_line,
                  "POST http://127.0.0.2:9/auth/device-login/request HTTP/1.1");
    }
}

TEST_F(HttpClientTest, NoProxyInEitherCaseBypassesTheProxy) {
    for (const char* variable : {"NO_PROXY", "no_proxy"}) {
        TestServer proxy(answer_each(answer(200, "OK", "via proxy")));
        TestServer direct(answer_each(answer(200, "OK", "direct")));
        setenv("HTTP_PROXY", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        setenv(variable, "127.0.0.1", 1);
        auto result = post(direct.url("/x"));
        unsetenv("HTTP_PROXY");
        unsetenv(variable);
        EXPECT_EQ(body_of(result), "direct") << variable;
        EXPECT_TRUE(proxy.requests().empty()) << variable;
    }
}

// A CONNECT proxy that tunnels to `target_port`; its "200 Connection established" must not
// be taken for the answer's head.
TestServer::Handler tunnel_to(int target_port) {
    return [target_port](Connection& c) {
        if (!c.read_request()) return;
        int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(target_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        c.write("HTTP/1.1 200 Connection established\r\n\r\n");
        auto pump = [](int from, int to) {
            char buffer[16384];
            for (long n; (n = ::recv(from, buffer, sizeof buffer, 0)) > 0;)
                if (::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
            ::shutdown(to, SHUT_WR);
        };
        std::thread back([&] { pump(upstream, c.socket()); });
        pump(c.socket(), upstream);
        back.join();
        ::close(upstream);
    };
}

TEST_F(HttpsTest, HttpsProxyTunnelsAndItsReplyIsNotTheAnswer) {
    for (const char* variable : {"HTTPS_PROXY", "https_proxy"}) {
        TestServer server([](Connection& c) {
            if (!c.read_request()) return;
            c.write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
        }, test::TestCertificates::get().server_context);
        TestServer proxy(tunnel_to(server.port()));
        setenv(variable, ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        auto result = post("https://localhost:" + std::to_string(server.port()) + "/x", "{}", trusting_test_ca());
        unsetenv(variable);
        HttpResponse* response = result ? &*result : nullptr;
        ASSERT_NE(response, nullptr) << variable << ": " << failure_of(result);
        EXPECT_EQ(response->status_code(), 401) << variable;
        ASSERT_EQ(proxy.requests().size(), 1u);
        EXPECT_EQ(proxy.requests()[0].request_line, ("CONNECT localhost:" + std::to_string(server.port()) + " HTTP/1.1"));
        EXPECT_THAT(proxy.requests()[0].headers,
                    UnorderedElementsAre(Pair("Host", "localhost:" + std::to_string(server.port()))));
    }
}

}  // namespace
}  // namespace vx::platform
