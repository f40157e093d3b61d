// The sign-in button against a scripted server on 127.0.0.1 and a recording browser opener.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/device_login.hpp"
#include "app_fixture.hpp"
#include "stand_in_programs.hpp"
#include "test_certificates.hpp"
#include "test_server.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

// The sign-in button's text, used to find and click it.
constexpr std::string_view SIGN_IN = "Войти с USB-ключом";
// A 200 answer with a loginUrl. Other tests also use it whole as the body of non-2xx answers.
const std::string OK_ANSWER = answer(200, "OK", R"({"loginUrl":"https://portal.test/finish?code=1"})");

class SignIn : public ::testing::Test {
protected:
    void SetUp() override { clear_proxy_environment(); }

    // A window with `devices` whose sign-in goes to `server_url`, with short limits and the
    // browser hand-off recorded.
    MasterTokenClientApp& window(std::vector<UsbTokenDevice> devices, std::string server_url,
                                 std::chrono::milliseconds limit = 3s) {
        // Each call replaces frames_, so each loop case gets a fresh window and the previous one
        // is destroyed. The returned reference is valid until the next call.
        frames_ = std::make_unique<AppFrames>(std::move(devices));
        MasterTokenClientApp& app = frames_->app();
        app.server_url = std::move(server_url);
        // Both time limits take `limit`, 3 s by default, so stalled servers end the test quickly.
        app.sign_in.http.head_time_limit = limit;
        app.sign_in.http.body_time_limit = limit;
        // Captures this, so opened_ keeps every URL across all windows of one test. The opener
        // fails with opener_failure_ when that is set.
        app.sign_in.open_url = [this](const std::string& url) -> Result<void, std::string> {
            opened_.push_back(url);
            if (opener_failure_) return Failure{*opener_failure_};
            return {};
        };
        return app;
    }

    // Clicks the button; returns the click's own frame. Whatever the outcome, only the status
    // and the flag may change, the flag is down again and the button is enabled.
    const std::vector<RecordedItem>& click_sign_in() {
        // The fields are copied before the click, so they can be compared with the same app object
        // afterwards.
        const MasterTokenClientApp& app = frames_->app();
        const auto devices = app.devices;
        const auto selected = app.selected_device;
        const auto server_url = app.server_url;
        const auto return_url = app.return_url;
        // A frame is drawn first, so the click has a button to hit.
        frames_->frame();
        const auto& frame = frames_->click(ItemKind::Button, SIGN_IN);
        const MasterTokenClientApp& after = frames_->app();
        EXPECT_EQ(after.devices, devices);
        EXPECT_EQ(after.selected_device, selected);
        EXPECT_EQ(after.server_url, server_url);
        EXPECT_EQ(after.return_url, return_url);
        // The flag is down and the button enabled in the click's own frame, so the whole exchange
        // runs within that click.
        EXPECT_FALSE(after.login_in_progress);
        EXPECT_TRUE(find_item(frame, ItemKind::Button, SIGN_IN).enabled);
        return frame;
    }

    // The click shows `status` in its own frame.
    void expect_outcome(std::string_view status) {
        // The status is checked both in the app and as a label in the click's frame.
        const auto& frame = click_sign_in();
        EXPECT_EQ(frames_->app().status, status);
        EXPECT_TRUE(has_item(frame, ItemKind::Label, status)) << status;
    }

    // Replaced by window; null until the first call.
    std::unique_ptr<AppFrames> frames_;
    std::vector<std::string> opened_;
    // When set, the recording opener returns this text as its failure.
    std::optional<std::string> opener_failure_;
};

// --- Selection -------------------------------------------------------------------------

struct SelectionCase {
    // Number of devices, the selection, and the status expected.
    int devices;
    std::optional<std::size_t> selected;
    std::string status;
};

TEST_F(SignIn, WithoutAUsableSelectionNothingIsSentAndTheFlagIsLeftAlone) {
    // No selection with zero or two devices, then indices 2 and 7, both outside a list of two.
    const SelectionCase cases[] = {
        {0, std::nullopt, "Сначала выберите USB-устройство."},
        {2, std::nullopt, "Сначала выберите USB-устройство."},
        {2, 2, "Выбранное USB-устройство недоступно."},
        {2, 7, "Выбранное USB-устройство недоступно."},
    };
    for (const SelectionCase& c : cases) {
        // A live server records any request, and the last check in the loop shows that none
        // arrives.
        TestServer server(answer_each(OK_ANSWER));
        MasterTokenClientApp& app = window(make_devices(c.devices), server.url(""));
        app.selected_device = c.selected;
        expect_outcome(c.status);
        // Called with the flag up, these early ends leave it up.
        app.login_in_progress = true;
        // Called directly, bypassing the disabled button, with the flag already up.
        request_device_login(app);
        EXPECT_TRUE(app.login_in_progress);
        EXPECT_EQ(app.status, c.status);
        EXPECT_TRUE(server.requests().empty()) << c.status;
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SignIn, TheSelectedKeySignsIn) {
    TestServer server(answer_each(OK_ANSWER));
    MasterTokenClientApp& app = window(make_devices(3), server.url(""));
    // Index 2 sends make_devices' third entry, token-2 and SERIAL-2, with the default return URL.
    app.selected_device = 2;
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    ASSERT_EQ(server.requests().size(), 1u);
    // Keys go in the order token, usbSerialNumber, returnUrl, with no spaces.
    EXPECT_EQ(server.requests()[0].body, R"({"token":"token-2","usbSerialNumber":"SERIAL-2","returnUrl":"/Dashboard"})");
}

TEST_F(SignIn, WhileTheExchangeRunsTheFlagIsUpAndTheStatusSaysSo) {
    TestServer server(answer_each(OK_ANSWER));
    MasterTokenClientApp& app = window(make_devices(1), server.url(""));
    std::optional<std::pair<bool, std::string>> seen;  // at the hand-off to the browser
    // Records the flag and status at the hand-off to the browser. The flag is up and the
    // in-progress status is set before the final status replaces it.
    app.sign_in.open_url = [&seen, &app](const std::string&) {
        seen.emplace(app.login_in_progress, app.status);
        return Result<void, std::string>();
    };
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->first);
    EXPECT_EQ(seen->second, "Выполняется запрос на вход...");
}

// --- Request URL -----------------------------------------------------------------------

TEST(DeviceLoginUrl, OnlyTrailingSlashesGoBeforeThePath) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "/auth/device-login/request"},
        {"///", "/auth/device-login/request"},
        {"https://h.test", "https://h.test/auth/device-login/request"},
        {"https://h.test//", "https://h.test/auth/device-login/request"},
        {"https://h.test/a//b/", "https://h.test/a//b/auth/device-login/request"},
        {" https://h.test/ ", " https://h.test/ /auth/device-login/request"},
        {"\thttps://h.test\n", "\thttps://h.test\n/auth/device-login/request"},
        {"https://h.test/?q=/", "https://h.test/?q=/auth/device-login/request"},
    };
    for (const auto& [server_url, expected] : cases) EXPECT_EQ(device_login_url(server_url), expected) << server_url;
}

struct AddressCase {
    std::string before;  // around the server's own "http://127.0.0.1:<port>"
    std::string after;
    std::string target;  // the path the server is asked for
};

TEST_F(SignIn, RequestGoesToTheAddressWithoutItsTrailingSlashes) {
    const AddressCase cases[] = {
        {"", "", "/auth/device-login/request"},
        {"", "/", "/auth/device-login/request"},
        {"", "//", "/auth/device-login/request"},
        {"", "/app//", "/app/auth/device-login/request"},
        // Blanks are not trimmed: the URL parser drops the leading one, the inner one stays.
        {" ", "/app/ ", "/app/%20/auth/device-login/request"},
    };
    for (const AddressCase& c : cases) {
        TestServer server(answer_each(OK_ANSWER));
        // server.url("") is the base address, with the case's text placed before and after it.
        window(make_devices(1), c.before + server.url("") + c.after);
        expect_outcome("Браузер открыт. Завершаем вход в систему.");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.after;
        EXPECT_EQ(requests[0].request_line, "POST " + c.target + " HTTP/1.1");
    }
}

// --- What goes on the wire -------------------------------------------------------------

TEST_F(SignIn, RequestIsTheJsonBodyWithItsTwoHeadersOnly) {
    TestServer server(answer_each(OK_ANSWER));
    MasterTokenClientApp& app =
        window({{"KEY", "Office", "t\"o\\k\ten", "AB-1.2_3", std::nullopt, std::nullopt}}, server.url("/"));
    app.return_url = "/Dashboard?x=\"é\"";
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& request = requests[0];
    // The quote and backslash are escaped, the tab goes out as \t, and é is sent as raw UTF-8.
    const std::string body = R"({"token":"t\"o\\k\ten","usbSerialNumber":"AB-1.2_3","returnUrl":"/Dashboard?x=\"é\""})";
    EXPECT_EQ(request.request_line, "POST /auth/device-login/request HTTP/1.1");
    EXPECT_EQ(request.body, body);
    std::vector<std::string> names;
    for (const auto& header : request.headers) names.push_back(header.first);
    std::sort(names.begin(), names.end());
    // The sorted header names must be exactly these four, with no other header sent.
    EXPECT_THAT(names, ::testing::ElementsAre("Accept", "Content-Length", "Content-Type", "Host"));
    EXPECT_EQ(*request.header("Content-Type"), "application/json");
    EXPECT_EQ(*request.header("Accept"), "*/*");
    // Content-Length is the body's byte count, which counts é as two bytes.
    EXPECT_EQ(*request.header("Content-Length"), std::to_string(body.size()));
}

TEST_F(SignIn, ReturnUrlLosesUnicodeWhiteSpaceAtBothEndsOnly) {
    // U+00A0, U+2028 and U+3000 are trimmed like space, tab, CR and LF, but only at the ends. An
    // all-blank value is sent as "".
    const std::pair<std::string, std::string> cases[] = {
        {"  /Dashboard\n", "/Dashboard"},
        {" /a b\t", "/a b"},
        {"\u00A0/x\u3000", "/x"},
        {" \t\u00A0\u2028\u3000\r\n", ""},
        {"", ""},
        // Information separators are not white space: sent, escaped.
        {"\u001C/x\u001F", "\\u001c/x\\u001f"},
    };
    for (const auto& [return_url, sent] : cases) {
        TestServer server(answer_each(OK_ANSWER));
        MasterTokenClientApp& app = window(make_devices(1), server.url(""));
        app.return_url = return_url;
        expect_outcome("Браузер открыт. Завершаем вход в систему.");
        // The field keeps its text; trimming applies only to what is sent.
        EXPECT_EQ(app.return_url, return_url);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].body, R"({"token":"token-0","usbSerialNumber":"SERIAL-0","returnUrl":")" + sent + "\"}");
    }
}

// Characters beyond 16 bits and private-use ones, typed and pasted into the field, go out as they are.
TEST_F(SignIn, WhatIsTypedOrPastedIntoTheReturnUrlIsSent) {
    TestServer server(answer_each(OK_ANSWER));
    const MasterTokenClientApp& app = window(make_devices(1), server.url(""));
    // The second text field holds the return URL. End moves the cursor past "/Dashboard", then
    // text is typed and Ctrl+V pastes the clipboard.
    frames_->click(items_of(frames_->frame(), ItemKind::TextField).at(1));
    frames_->press_key(platform::Key::End);
    frames_->type_text("😀\uE000");
    frames_->set_clipboard("𝔸\U0010FFFD");
    frames_->press_key(platform::Key::V, {.shift = false, .ctrl = true, .alt = false});
    ASSERT_EQ(app.return_url, "/Dashboard😀\uE000𝔸\U0010FFFD");
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body,
              R"({"token":"token-0","usbSerialNumber":"SERIAL-0","returnUrl":"/Dashboard😀)" "\uE000𝔸\U0010FFFD\"}");
}

TEST_F(SignIn, EachClickIsANewIndependentExchange) {
    // Counts accepted connections. Two clicks must open two connections and send two requests, so
    // no connection is reused between clicks.
    std::atomic<int> connections = 0;
    TestServer server([&connections](Connection& c) {
        ++connections;
        answer_each(OK_ANSWER)(c);
    });
    window(make_devices(1), server.url(""));
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    expect_outcome("Браузер открыт. Завершаем вход в систему.");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(connections.load(), 2);
    EXPECT_EQ(opened_.size(), 2u);
}

// --- Failures of the send --------------------------------------------------------------

TEST_F(SignIn, AddressTheClientCannotUseIsABuilderError) {
    // An empty address, "/" and a bare host name fail with plain "builder error". "localhost:8080"
    // and an ftp URL fail with the URL in the message.
    const std::pair<std::string, std::string> cases[] = {
        {"", "builder error"},
        {"/", "builder error"},
        {"vendralix.example", "builder error"},
        {"localhost:8080", "builder error for url (localhost:8080/auth/device-login/request)"},
        {"ftp://127.0.0.1/", "builder error for url (ftp://127.0.0.1/auth/device-login/request)"},
    };
    for (const auto& [server_url, description] : cases) {
        window(make_devices(1), server_url);
        expect_outcome("Не удалось связаться с сервером: " + description);
    }
    EXPECT_TRUE(opened_.empty());
}

// What follows a NUL in the host must not fall away and leave the loopback address in front.
TEST_F(SignIn, HostWithAForbiddenCodePointIsABuilderErrorAndSendsNothing) {
    using namespace std::string_literals;
    // A live server whose port is used in the hosts, so any connection would be counted by the
    // check after the loop.
    TestServer server(answer_each(OK_ANSWER));
    const std::string port = std::to_string(server.port());
    // The cases are a percent-encoded NUL, a raw NUL kept inside std::string by the s suffix, and
    // a NUL inside a bracketed IPv6 host.
    const std::string cases[] = {
        "http://127.0.0.1%00.bank.example:" + port,
        "http://127.0.0.1%00.\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80:" + port + "/",
        "http://127.0.0.1\0.\xd0\xbf:"s + port,
        "http://[::ffff:127.0.0.1\0x]:"s + port,
    };
    for (const std::string& server_url : cases) {
        window(make_devices(1), server_url);
        expect_outcome("Не удалось связаться с сервером: builder error");
    }
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SignIn, RefusedConnectionNamesTheNormalisedRequestUrl) {
    // A port with nothing accepting on it. The expected message shows the upper-case scheme
    // lowered and the trailing slash dropped.
    const RefusedPort refused;
    const std::string port = std::to_string(refused.port());
    window(make_devices(1), "HTTP://127.0.0.1:" + port + "/");
    expect_outcome("Не удалось связаться с сервером: error sending request for url (http://127.0.0.1:" + port +
                   "/auth/device-login/request)");
}

// The master token in the body is never re-sent in clear text by a redirect.
TEST_F(SignIn, RedirectFromHttpsToPlainHttpThatKeepsTheBodyIsRefused) {
    TestServer plain(answer_each(OK_ANSWER));
    // The HTTPS server answers 307 with a Location on the plain server, and a 307 keeps the POST
    // body.
    TestServer secure(answer_each(answer(307, "Temporary Redirect", "", "Location: " + plain.url("/") + "\r\n")),
                      TestCertificates::get().server_context);
    MasterTokenClientApp& app = window(make_devices(1), secure.url("/", "https", "localhost"));
    // Trusts the test CA, so the HTTPS exchange itself succeeds and only the redirect is refused.
    app.sign_in.http.trusted_roots = TestCertificates::get().ca_roots();
    expect_outcome("Не удалось связаться с сервером: error following redirect for url (" +
                   secure.url("/auth/device-login/request", "https", "localhost") + ")");
    // The HTTPS server sees the one request, and the plain server never gets a connection.
    EXPECT_EQ(secure.requests().size(), 1u);
    EXPECT_EQ(plain.connections(), 0u);
    EXPECT_TRUE(opened_.empty());
}

struct ServerCase {
    const char* name;
    TestServer::Handler handler;
    // The start of the expected description, before the URL part.
    std::string description;  // followed by " for url (<request URL>)"
};

TEST_F(SignIn, ServerThatGivesNoUsableHeadIsASendFailure) {
    // The server stalls after reading, closes without answering, sends a non-HTTP status line, or
    // redirects to /again without end. The 1 s limit bounds the stalled case.
    const ServerCase cases[] = {
        {"silent", [](Connection& c) { if (c.read_request()) c.stall(); }, "error sending request"},
        {"closes", [](Connection& c) { c.read_request(); }, "error sending request"},
        {"garbage head", answer_each("SIP/2.0 200 OK\r\n\r\n"), "error sending request"},
        {"endless redirects", answer_each(answer(302, "Found", "", "Location: /again\r\n")),
         "error following redirect"},
    };
    for (const ServerCase& c : cases) {
        TestServer server(c.handler);
        window(make_devices(1), server.url(""), 1s);
        expect_outcome("Не удалось связаться с сервером: " + c.description + " for url (" +
                       server.url("/auth/device-login/request") + ")");
        EXPECT_TRUE(opened_.empty()) << c.name;
    }
}

// --- The answer ------------------------------------------------------------------------

TEST_F(SignIn, StatusOutsideTwoHundredsIsShownWithTheClientsPhraseAndItsBodyUnused) {
    // The phrase comes from the client, not the server: "Oops" shows as "Internal Server Error",
    // and 599 gets "<unknown status code>". The body, even a valid loginUrl, is ignored.
    const std::pair<std::string, std::string> cases[] = {
        {answer(401, "Unauthorized", OK_ANSWER), "401 Unauthorized"},
        {answer(418, "I'm a teapot", OK_ANSWER), "418 I'm a teapot"},
        {answer(599, "Custom", OK_ANSWER), "599 <unknown status code>"},
        {answer(500, "Oops", OK_ANSWER), "500 Internal Server Error"},
        {answer(304, "Not Modified", ""), "304 Not Modified"},
        {answer(302, "Found", OK_ANSWER), "302 Found"},  // no Location: not followed
        // A body that never arrives is not waited for.
        {"HTTP/1.1 403 Forbidden\r\nContent-Length: 100000\r\n\r\n{", "403 Forbidden"},
    };
    for (const auto& [reply, shown] : cases) {
        TestServer server(answer_each(reply));
        window(make_devices(1), server.url(""));
        expect_outcome("Сервер отклонил запрос на вход: HTTP " + shown + ".");
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SignIn, TwoHundredBodyThatDoesNotReadIsADecodingFailure) {
    // Each of these bodies ends in the same decoding message. "broken off" closes mid-body, while
    // "stalled" keeps the connection open until the limit runs out.
    const ServerCase cases[] = {
        {"html", answer_each(answer(200, "OK", "<html>Sign in</html>", "Content-Type: text/html\r\n")), ""},
        {"204 empty", answer_each("HTTP/1.1 204 No Content\r\n\r\n"), ""},
        {"200 empty", answer_each(answer(200, "OK", "")), ""},
        {"two loginUrls", answer_each(answer(200, "OK", R"({"loginUrl":"a","loginUrl":"b"})")), ""},
        {"broken off",
         [](Connection& c) {
             if (c.read_request()) c.write("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"loginUrl\":");
         },
         ""},
        {"stalled",
         [](Connection& c) {
             if (!c.read_request()) return;
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"loginUrl\":");
             c.stall();
         },
         ""},
    };
    for (const ServerCase& c : cases) {
        TestServer server(c.handler);
        window(make_devices(1), server.url(""), 1s);
        expect_outcome("Не удалось обработать ответ сервера: error decoding response body");
        EXPECT_TRUE(opened_.empty()) << c.name;
    }
}

TEST_F(SignIn, AnswerWithoutALoginUrlSaysSo) {
    // Field names match exactly, so "login_url" and "LoginUrl" do not count. An array holding null
    // also has no link.
    const std::string bodies[] = {"{}", R"({"loginUrl":null})", "[null]", R"({"login_url":"x","LoginUrl":"y"})"};
    for (const std::string& body : bodies) {
        TestServer server(answer_each(answer(200, "OK", body)));
        window(make_devices(1), server.url(""));
        expect_outcome("Сервер не вернул ссылку для завершения входа.");
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SignIn, LoginUrlGoesToTheOpenerExactlyAsReceived) {
    const std::pair<std::string, std::string> cases[] = {
        {answer(200, "OK", R"({"loginUrl":"https://portal.test/f?c=1&d=2"})", "Content-Type: text/plain\r\n"),
         "https://portal.test/f?c=1&d=2"},
        {answer(201, "Created", R"( ["https://portal.test/\u00e9"] )"), "https://portal.test/é"},
        {answer(200, "OK", R"({"loginUrl":" not a url "})"), " not a url "},
        {answer(200, "OK", R"({"loginUrl":""})"), ""},
    };
    for (const auto& [reply, login_url] : cases) {
        opened_.clear();
        TestServer server(answer_each(reply));
        window(make_devices(1), server.url(""));
        expect_outcome("Браузер открыт. Завершаем вход в систему.");
        EXPECT_THAT(opened_, ::testing::ElementsAre(login_url));
    }
}

TEST_F(SignIn, OpenerFailureIsShownWithItsDescription) {
    TestServer server(answer_each(OK_ANSWER));
    window(make_devices(1), server.url(""));
    // The opener's text is appended unchanged after the fixed prefix. In it, wait status 1024 is 4
    // × 256.
    opener_failure_ = "Launcher \"xdg-open\" \"u\" failed with exit status 4 (wait status 1024)";
    expect_outcome("Ссылка для входа получена, но браузер не удалось открыть: " + *opener_failure_);
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(SignIn, ExceptionInsideTheExchangeStillLowersTheFlag) {
    // Openers that throw: the exception leaves request_device_login, yet the flag comes down, and
    // the next click signs in normally.
    const std::pair<const char*, UrlOpener> throwing_openers[] = {
        {"out of memory", [](const std::string&) -> Result<void, std::string> { throw std::bad_alloc(); }},
        {"opener's own error",
         [](const std::string&) -> Result<void, std::string> { throw std::runtime_error("launcher"); }},
    };
    for (const auto& [name, opener] : throwing_openers) {
        TestServer server(answer_each(OK_ANSWER));
        MasterTokenClientApp& app = window(make_devices(1), server.url(""));
        app.sign_in.open_url = opener;
        EXPECT_ANY_THROW(request_device_login(app)) << name;
        EXPECT_FALSE(app.login_in_progress) << name;
        // The next click signs in as usual.
        app.sign_in.open_url = [](const std::string&) { return Result<void, std::string>(); };
        expect_outcome("Браузер открыт. Завершаем вход в систему.");
    }
}

TEST_F(SignIn, RefreshAnswersRightAfterASignIn) {
    // An empty address makes the sign-in end with a builder error. Refresh still runs detection on
    // the very next click.
    window(make_devices(1), "");
    click_sign_in();
    frames_->plug(make_devices(2));
    frames_->click(ItemKind::Button, "Обновить");
    EXPECT_EQ(frames_->detect_calls(), 2);
    EXPECT_EQ(frames_->app().status, "Обнаружено USB-устройств: 2.");
}

// The product's opener, with a PATH that holds only what the test puts there.
class SignInWithDesktopOpener : public SignIn {
protected:
    void SetUp() override {
        SignIn::SetUp();
        // Puts the launcher directory on PATH after the base SetUp, so only scripts written by the
        // test can be found.
        launchers_.put_on_path();
    }

    void launcher(const std::string& name, const std::string& script) { launchers_.script(name, script); }

    StandInPrograms launchers_;
};

// No launcher is on PATH, so the product's opener reports OS error 2.
TEST_F(SignInWithDesktopOpener, NoLauncherInstalledShowsTheMissingFileError) {
    TestServer server(answer_each(OK_ANSWER));
    window(make_devices(1), server.url("")).sign_in.open_url = platform::open_url;
    expect_outcome(
        "Ссылка для входа получена, но браузер не удалось открыть: No such file or directory (os error 2)");
}

TEST_F(SignInWithDesktopOpener, FailingLauncherShowsItsCommandAndExitStatus) {
    TestServer server(answer_each(OK_ANSWER));
    // xdg-open exits with 3, and the message names it. Wait status 768 is 3 × 256, the exit code
    // in the high byte.
    launcher("xdg-open", "exit 3");
    launcher("gio", "exit 0");
    window(make_devices(1), server.url("")).sign_in.open_url = platform::open_url;
    expect_outcome(
        "Ссылка для входа получена, но браузер не удалось открыть: Launcher \"xdg-open\" "
        "\"https://portal.test/finish?code=1\" failed with exit status 3 (wait status 768)");
}

}  // namespace
}  // namespace vx::test
