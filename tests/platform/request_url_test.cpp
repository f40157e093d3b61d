#include "platform/request_url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vx::platform {
namespace {

struct UrlCase {
    std::string_view input;
    RequestUrlKind kind;
    const char* href;   // normalised form; "" when not absolute
    const char* shown;  // nullptr: same as href
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.input)); }

class RequestUrlTable : public testing::TestWithParam<UrlCase> {};

TEST_P(RequestUrlTable, ClassifiesAndNormalises) {
    const UrlCase& c = GetParam();
    RequestUrl url = classify_request_url(c.input);
    EXPECT_EQ(url.kind, c.kind) << c.input;
    EXPECT_EQ(url.href, c.href) << c.input;
    EXPECT_EQ(url.shown, c.shown ? c.shown : c.href) << c.input;
}

using K = RequestUrlKind;
using namespace std::string_view_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestUrlTable,
    testing::Values(
        // Not absolute: relative references and texts without a scheme.
        UrlCase{"", K::NotAbsolute, "", ""}, UrlCase{"   ", K::NotAbsolute, "", ""},
        UrlCase{"example.com", K::NotAbsolute, "", ""},
        UrlCase{"/auth/device-login/request", K::NotAbsolute, "", ""},
        UrlCase{"1http://example.com/", K::NotAbsolute, "", ""},
        // A special scheme whose host does not parse is no URL at all.
        UrlCase{"http://", K::NotAbsolute, "", ""}, UrlCase{"http:///", K::NotAbsolute, "", ""},
        UrlCase{"http://exa mple.com/", K::NotAbsolute, "", ""},
        UrlCase{"http://host:99999/", K::NotAbsolute, "", ""},
        UrlCase{"http://host:8o/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1/", K::NotAbsolute, "", ""},
        UrlCase{"http://1.2.3.256/", K::NotAbsolute, "", ""},
        UrlCase{"http://user@/", K::NotAbsolute, "", ""},
        // Parses, but is not something we send.
        UrlCase{"localhost:8080/auth/device-login/request", K::Unsupported,
                "localhost:8080/auth/device-login/request", nullptr},
        UrlCase{"ftp://x/", K::Unsupported, "ftp://x/", nullptr},
        UrlCase{"FTP://X:21/a b", K::Unsupported, "ftp://x/a%20b", nullptr},
        UrlCase{"file:///etc/passwd", K::Unsupported, "file:///etc/passwd", nullptr},
        UrlCase{"mailto:a@b", K::Unsupported, "mailto:a@b", nullptr},
        UrlCase{"foo://u:secret@h/", K::Unsupported, "foo://u:secret@h/", "foo://u:***@h/"},
        // Sent, in normalised form.
        UrlCase{"HTTPS://Example.COM:443/auth/device-login/request", K::Http,
                "https://example.com/auth/device-login/request", nullptr},
        UrlCase{"http://example.com:80", K::Http, "http://example.com/", nullptr},
        UrlCase{"http://example.com:8080/", K::Http, "http://example.com:8080/", nullptr},
        UrlCase{"http://example.com:/x", K::Http, "http://example.com/x", nullptr},
        UrlCase{" \x01http://h/\tp\na\rth \x1f ", K::Http, "http://h/path", nullptr},
        UrlCase{"http://h/a b/c d?q r#f g", K::Http, "http://h/a%20b/c%20d?q%20r#f%20g", nullptr},
        UrlCase{"http://h/a/./b/../c/%2e%2E/d", K::Http, "http://h/a/d", nullptr},
        UrlCase{"http://h/a/..", K::Http, "http://h/", nullptr},
        UrlCase{"http:\\\\h\\a\\b", K::Http, "http://h/a/b", nullptr},
        UrlCase{"http:h/x", K::Http, "http://h/x", nullptr},
        UrlCase{"https:///x", K::Http, "https://x/", nullptr},
        UrlCase{"http://h/\xd0\xbf", K::Http, "http://h/%D0%BF", nullptr},
        UrlCase{"http://h/?a='b'", K::Http, "http://h/?a=%27b%27", nullptr},
        UrlCase{"http://\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.\xd1\x80\xd1\x84/", K::Http,
                "http://xn--e1afmkfd.xn--p1ai/", nullptr},
        UrlCase{"http://\xd0\x9f\xd0\xa0\xd0\x98\xd0\x9c\xd0\x95\xd0\xa0.\xd0\xa0\xd0\xa4/", K::Http,
                "http://xn--e1afmkfd.xn--p1ai/", nullptr},
        UrlCase{"http://Ex%41mple.com/", K::Http, "http://example.com/", nullptr},
        UrlCase{"http://0x7f.1/", K::Http, "http://127.0.0.1/", nullptr},
        UrlCase{"http://2130706433/", K::Http, "http://127.0.0.1/", nullptr},
        UrlCase{"http://[0:0:0:0:0:0:0:1]:8080/", K::Http, "http://[::1]:8080/", nullptr},
        UrlCase{"http://[2001:DB8:0:0:1:0:0:1]/", K::Http, "http://[2001:db8::1:0:0:1]/", nullptr},
        UrlCase{"http://[::]/", K::Http, "http://[::]/", nullptr},
        UrlCase{"http://[1::]/", K::Http, "http://[1::]/", nullptr},
        UrlCase{"http://[1:0:0:2::3:0]/", K::Http, "http://[1::2:0:0:3:0]/", nullptr},
        UrlCase{"http://[1:2:3:4:5:6:7:8]/", K::Http, "http://[1:2:3:4:5:6:7:8]/", nullptr},
        UrlCase{"http://[0001:0:0:0:0:0:0:0ABC]/", K::Http, "http://[1::abc]/", nullptr},
        UrlCase{"http://[::ffff:127.0.0.1]/", K::Http, "http://[::ffff:7f00:1]/", nullptr},
        UrlCase{"http://[1:2:3:4:5:6:1.2.3.4]/", K::Http, "http://[1:2:3:4:5:6:102:304]/", nullptr},
        UrlCase{"http://[1:2:3:4:5:6:7:8:9]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[1:2:3:4:5:6:7]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[:1]/", K::NotAbsolute, "", ""}, UrlCase{"http://[1:]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[1::2::3]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[12345::]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::g]/", K::NotAbsolute, "", ""}, UrlCase{"http://[]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[1:2:3:4:5:6:7:1.2.3.4]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1.2.3]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1.2.3.4.5]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1.2.3.04]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1.2.3.256]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1%25eth0]/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1\0x]/"sv, K::NotAbsolute, "", ""},
        // IDNA maps a full-width solidus onto "/": refused after the mapping too.
        UrlCase{"http://a\xef\xbc\x8f" "b.\xd0\xbf/", K::NotAbsolute, "", ""},
        UrlCase{"http://[::1]\0/"sv, K::NotAbsolute, "", ""},
        // Credentials are kept for sending and never shown.
        UrlCase{"https://User:p%40ss w@Host/x", K::Http, "https://User:p%40ss%20w@host/x",
                "https://User:***@host/x"},
        UrlCase{"http://a@b:c@h/", K::Http, "http://a%40b:c@h/", "http://a%40b:***@h/"},
        UrlCase{"http://user@h/", K::Http, "http://user@h/", nullptr},
        UrlCase{"http://:@h/", K::Http, "http://h/", nullptr}));

// Every forbidden code point of a domain, as a raw byte.
const std::string forbidden_in_domain = std::string("\0\t\n\r #/:<>?@[\\]^|%\x7f", 19) +
                                        "\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f"
                                        "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f";

std::string percent_encoded(char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'%', digits[static_cast<unsigned char>(c) >> 4], digits[c & 15]};
}

TEST(RequestUrlHost, ForbiddenCodePointMakesTheAddressUnparseableWhereverItComesFrom) {
    ASSERT_EQ(forbidden_in_domain.size(), 19u + 28u);
    for (char c : forbidden_in_domain) {
        const std::string shown = testing::PrintToString(std::string(1, c));
        for (const char* domain : {".example", ".\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80"}) {
            const std::string decoded = "http://127.0.0.1" + percent_encoded(c) + domain + "/x";
            EXPECT_EQ(classify_request_url(decoded).kind, K::NotAbsolute) << shown << domain;
        }
        // Raw, where the byte stays inside the host; tab and line breaks are dropped instead.
        if (std::string_view("#/?\\@:").find(c) != std::string_view::npos) continue;
        const std::string raw = "http://127.0.0.1" + std::string(1, c) + ".\xd0\xbf/x";
        const bool dropped = c == '\t' || c == '\n' || c == '\r';
        EXPECT_EQ(classify_request_url(raw).kind, dropped ? K::Http : K::NotAbsolute) << shown;
    }
}

TEST(RequestUrlHost, CodePointsOutsideTheForbiddenListStayInTheHost) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://a%2Db%5Fc%2A%21%24%7E.example/", "http://a-b_c*!$~.example/"},
        {"http://a%2Db.\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80/", "http://a-b.xn--e1afmkfd/"},
    };
    for (auto [input, href] : cases) EXPECT_EQ(classify_request_url(input).href, href) << input;
}

}  // namespace
}  // namespace vx::platform
