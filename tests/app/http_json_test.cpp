/*
 * Tests set_json_body and read_json_answer, the helpers between a DeviceLoginRequest and
 * platform::HttpClient, against a local TestServer. The fixture's exchange runs one round trip as
 * a sign-in does: build a POST, attach the JSON body, send, and read the answer as a
 * DeviceLoginResponse when the send succeeded. The cases cover the body and its Content-Type, a
 * URL the client rejects, answers read whatever their content type or 2xx code, and bodies that
 * fail to decode, break off or stall.
 */
#include "app/http_json.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "http_settings.hpp"
#include "print_result.hpp"
#include "test_server.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::answer_each;
using test::Connection;
using test::quick_settings;
using test::TestServer;
using platform::HttpClient;
using platform::HttpClientSettings;
using platform::HttpFailure;
using platform::HttpFailureKind;
using platform::HttpRequest;

class HttpJsonTest : public testing::Test {
protected:
    // Proxy variables are cleared before each test, since every request goes to the local server.
    void SetUp() override { test::clear_proxy_environment(); }

    // One sign-in's exchange: the JSON body helper, the send, and the answer helper on 2xx.
    static Result<DeviceLoginResponse, HttpFailure> exchange(const std::string& url, const DeviceLoginRequest& message,
                                                             HttpClientSettings settings = quick_settings()) {
        HttpClient client(settings);
        HttpRequest request = client.post(url);
        set_json_body(request, message);
        auto sent = client.send(std::move(request));
        // A failed send is returned as its own HttpFailure, and no decoding is tried.
        if (!sent) return Failure{sent.error()};
        return read_json_answer(*sent);
    }
};

// The token holds a double quote, so the serialized body carries an escape.
const DeviceLoginRequest message{"tok\"en", "SERIAL-1", "/dashboard"};

TEST_F(HttpJsonTest, BodyIsTheSerializedRequestSentAsJson) {
    TestServer server(answer_each(answer(200, "OK", R"({"loginUrl":"https://example.test/x"})")));
    auto result = exchange(server.url("/auth/device-login/request"), message);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->loginUrl, "https://example.test/x");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string expected;
    message.serialize(expected);
    // The body sent must equal message.serialize's output exactly.
    EXPECT_EQ(requests[0].body, expected);
    ASSERT_NE(requests[0].header("Content-Type"), nullptr);
    EXPECT_EQ(*requests[0].header("Content-Type"), "application/json");
}

TEST_F(HttpJsonTest, ContentTypeAlreadySetIsKept) {
    TestServer server(answer_each(answer(200, "OK", "{}")));
    HttpClient client(quick_settings());
    HttpRequest request = client.post(server.url("/x"));
    // A Content-Type set before set_json_body is kept, while the body is still the JSON, starting
    // with '{'.
    request.set_header("Content-Type", "text/plain");
    set_json_body(request, message);
    auto sent = client.send(std::move(request));
    ASSERT_TRUE(sent.has_value());
    const auto requests = server.requests();
    EXPECT_EQ(*requests.at(0).header("Content-Type"), "text/plain");
    EXPECT_EQ(requests.at(0).body.front(), '{');
}

TEST_F(HttpJsonTest, RequestWithAnUnusableUrlKeepsItsOwnFailure) {
    HttpClient client(quick_settings());
    // A URL without a scheme: set_json_body adds no Content-Type here, and the send fails with the
    // builder error that names the URL.
    HttpRequest request = client.post("localhost:8080/auth/device-login/request");
    set_json_body(request, message);
    EXPECT_FALSE(request.has_header("Content-Type"));
    auto sent = client.send(std::move(request));
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().description,
              "builder error for url (localhost:8080/auth/device-login/request)");
}

TEST_F(HttpJsonTest, AnswerIsReadWhateverItsContentType) {
    // A loginUrl is read from a text/html answer in another charset, and from a 201 whose body is
    // a one-element array. Both null and a missing field give nullopt.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {answer(200, "OK", R"({"loginUrl":"u1"})", "Content-Type: text/html; charset=koi8-r\r\n"), "u1"},
        {answer(201, "Created", "[\"u2\"]\n"), "u2"},
        {answer(200, "OK", R"({"loginUrl":null})"), std::nullopt},
        {answer(200, "OK", "{}"), std::nullopt},
    };
    for (const auto& [reply, login_url] : cases) {
        TestServer server(answer_each(reply));
        auto result = exchange(server.url("/x"), message);
        ASSERT_TRUE(result.has_value()) << reply;
        EXPECT_EQ(result->loginUrl, login_url) << reply;
    }
}

TEST_F(HttpJsonTest, BodyThatDoesNotReadOrBreaksOffIsADecodingFailure) {
    // HTML, a 204 with no body, an empty 200, and a repeated key all give the Decode kind with the
    // same description.
    const std::string cases[] = {
        answer(200, "OK", "<html><body>Sign in</body></html>", "Content-Type: text/html\r\n"),
        "HTTP/1.1 204 No Content\r\n\r\n",
        answer(200, "OK", ""),
        answer(200, "OK", R"({"loginUrl":"u","loginUrl":"v"})"),
    };
    for (const std::string& reply : cases) {
        TestServer server(answer_each(reply));
        auto result = exchange(server.url("/x"), message);
        ASSERT_FALSE(result.has_value()) << reply;
        EXPECT_EQ(result.error().kind, HttpFailureKind::Decode);
        EXPECT_EQ(result.error().description, "error decoding response body") << reply;
    }
}

TEST_F(HttpJsonTest, StalledBodyRunsIntoTheBodyLimit) {
    TestServer server([](Connection& c) {
        if (!c.read_request()) return;
        // Content-Length promises 20 bytes, but only the 12 of {"loginUrl": are written before the
        // connection stalls.
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{\"loginUrl\":");
        c.stall();
    });
    // With quick_settings(5s, 1s) the stall outlasts the shorter limit, and the failure is
    // reported as a decoding error.
    auto result = exchange(server.url("/x"), message, quick_settings(5s, 1s));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().description, "error decoding response body");
}

}  // namespace
}  // namespace vx
