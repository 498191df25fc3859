/*
 * Pins the results of the host's small helper functions by calling them directly with literal
 * input and comparing exact output, so no window, dialog or network takes part. The helpers cover
 * content policies and header lists, recognising the app's own pages, the DPI log line, hit tests
 * on the title bar and window edges, and the proxy's rules for targets, methods, redirects and
 * error answers. Most tests walk a local table of cases and stream the input into the expectation,
 * so that a failing row names itself. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "app_origin.h"
#include "content_policy.h"
#include "dpi_report.h"
#include "drag_region.h"
#include "proxy_answer.h"
#include "proxy_request.h"
#include "response_headers.h"

namespace ovix::host {
namespace {

// The policy is compared as one string, so the order of directives, the separators and the absence
// of a final semicolon all count. A source added to the policy has to be added here too.
TEST(ContentPolicy, DirectivesInOrder) {
    EXPECT_EQ(content_security_policy(),
              "default-src 'self'; "
              "script-src 'self' 'wasm-unsafe-eval'; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: blob: https:; "
              "connect-src 'self' ipc: http://ipc.localhost https://vantreo.example; "
              "font-src 'self' data:; "
              "worker-src 'self' blob:; "
              "frame-ancestors 'none'");
}

TEST(ResponseHeaders, OnlyTheShellsFilesAreDocuments) {
    const HeaderList asset = asset_headers("text/html; charset=utf-8");
    // The name is asked for in lower case here and in mixed case further down, because HTTP header
    // names do not depend on case.
    EXPECT_EQ(header_value(asset, "content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(header_value(asset, "Content-Security-Policy"), content_security_policy());
    EXPECT_EQ(header_value(asset, "X-Content-Type-Options"), "nosniff");

    // A proxied page stays inert text whatever the upstream said it is.
    const HeaderList proxied = proxied_headers("text/html; charset=GBK");
    EXPECT_EQ(header_value(proxied, "Content-Type"), "text/plain");
    // The upstream type, charset included, travels in its own header. The reader can still decode
    // the bytes as GBK although the official type says plain text.
    EXPECT_EQ(header_value(proxied, "X-OvixSR-Content-Type"), "text/html; charset=GBK");
    EXPECT_EQ(header_value(proxied, "X-Content-Type-Options"), "nosniff");
    // A sandbox directive without allowances denies scripts and gives the page an origin of its
    // own, and default-src 'none' stops it from loading anything.
    EXPECT_EQ(header_value(proxied, "Content-Security-Policy"),
              "sandbox; default-src 'none'; frame-ancestors 'none'");
    // An upstream that named no type leaves the header out altogether, which a reader can tell
    // apart from an empty value.
    EXPECT_EQ(header_value(proxied_headers(std::nullopt), "X-OvixSR-Content-Type"), std::nullopt);
    // The address after redirects, only as a plain header value.
    EXPECT_EQ(header_value(proxied_headers(std::nullopt, "https://a.test/members?x=%20"),
                           "X-OvixSR-Final-Url"),
              "https://a.test/members?x=%20");
    EXPECT_EQ(header_value(proxied, "X-OvixSR-Final-Url"), std::nullopt);
    // A line break inside a value would end the header and start a second one, here "X: y". The
    // address is dropped as a whole and not cut at the break.
    EXPECT_EQ(header_value(proxied_headers(std::nullopt, "https://a.test/\r\nX: y"),
                           "X-OvixSR-Final-Url"),
              std::nullopt);

    const HeaderList failure = message_headers("dns");
    EXPECT_EQ(header_value(failure, "Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(header_value(failure, "X-OvixSR-Error"), "dns");
    EXPECT_EQ(header_value(failure, "Content-Security-Policy"), kInertContentPolicy);
    EXPECT_EQ(header_value(message_headers(), "X-OvixSR-Error"), std::nullopt);
}

// Two nested checks: a shell page is also an app page, but not the reverse. A fragment does not
// change the page, while a query, a longer file name or the bare root does. The host has to match
// as a whole, so "apple" and "app.test" fail, yet a port after "app" still counts as the app's
// origin.
TEST(AppOrigin, OnlyTheShellPageCountsAsTheShell) {
    struct Case {
        const char* uri;
        bool shell, app;
    };
    const Case cases[] = {
        {"ovix://app/index.html", true, true},
        {"ovix://app/index.html#top", true, true},
        {"ovix://app/", false, true},
        {"ovix://app", false, true},
        {"ovix://app/index.html?x=1", false, true},
        {"ovix://app/index.htmlx", false, true},
        {"ovix://app/testpage.html", false, true},
        {"ovix://app/corsproxy.php?u=http%3A%2F%2Fa.test%2F", false, true},
        {"ovix://app:1/index.html", false, true},
        {"ovix://apple/index.html", false, false},
        {"ovix://app.test/index.html", false, false},
        {"http://app/index.html", false, false},
        {"about:blank", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_shell_page(c.uri), c.shell) << c.uri;
        EXPECT_EQ(is_app_origin(c.uri), c.app) << c.uri;
    }
}

// The zoom undoes the display scale, so a scale of 1.25 gives 1 / 1.25 = 0.8. A scale within a
// small distance of 1 gives no zoom at all, as the 1.0005 row shows.
TEST(DpiReport, ZoomAndLine) {
    struct Case {
        double scale;
        bool zooms;
        const char* line;
    };
    const Case cases[] = {
        {1.0, false, "[DPI] scale_factor=1 zoom_set=1\n"},
        {1.0005, false, "[DPI] scale_factor=1.0005 zoom_set=0.9995002498750625\n"},
        {1.25, true, "[DPI] scale_factor=1.25 zoom_set=0.8\n"},
        {1.5, true, "[DPI] scale_factor=1.5 zoom_set=0.6666666666666666\n"},
        {2.0, true, "[DPI] scale_factor=2 zoom_set=0.5\n"},
    };
    for (const Case& c : cases) {
        // The line prints the reciprocal even when no zoom results: 1.0005 is logged with
        // 0.9995002498750625 while zoom_for_scale returns nothing. Numbers appear in short form, 2
        // and not 2.0.
        EXPECT_EQ(dpi_line(c.scale), c.line);
        EXPECT_EQ(zoom_for_scale(c.scale).has_value(), c.zooms) << c.scale;
        if (c.zooms) {
            EXPECT_DOUBLE_EQ(*zoom_for_scale(c.scale), 1.0 / c.scale);
        }
    }
    // Zero has no reciprocal and a negative scale makes no sense as a zoom, so both give an empty
    // result.
    EXPECT_FALSE(zoom_for_scale(0).has_value());
    EXPECT_FALSE(zoom_for_scale(-2).has_value());
}

TEST(DragRegion, TitleBarMinusItsControls) {
    // Rectangles are x, y, width, height: the second control spans x 1150 to 1274 and y 6 to 34.
    // The left and top edges belong to the bar and the bottom edge does not, so y = 40 is already
    // outside.
    DragRegion region{{0, 0, 1280, 40}, {{8, 6, 80, 28}, {1150, 6, 124, 28}}};
    EXPECT_TRUE(region.contains(400, 20));
    EXPECT_TRUE(region.contains(0, 0));
    EXPECT_FALSE(region.contains(400, 40));   // tab bar below
    EXPECT_FALSE(region.contains(20, 20));    // toolbox link
    EXPECT_FALSE(region.contains(1200, 20));  // window buttons
    EXPECT_TRUE(region.contains(1200, 3));    // above the buttons
    // A region that was never filled in has no area, so no point drags the window.
    EXPECT_FALSE(DragRegion{}.contains(1, 1));
}

// The window is 1000 by 600 with a border of 6, so 999 and 599 are the last coordinates inside. A
// point within the border on both axes is a corner, on one axis an edge. (6, 6) is just past the
// border, and points outside the window give nothing even when they lie close to it.
TEST(DragRegion, ResizeEdges) {
    struct Case {
        double x, y;
        std::optional<Edge> edge;
    };
    const Case cases[] = {
        {0, 0, Edge::NorthWest},     {999, 0, Edge::NorthEast}, {0, 599, Edge::SouthWest},
        {999, 599, Edge::SouthEast}, {500, 2, Edge::North},     {500, 597, Edge::South},
        {3, 300, Edge::West},        {996, 300, Edge::East},    {500, 300, std::nullopt},
        {6, 6, std::nullopt},        {-1, 300, std::nullopt},   {1000, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resize_edge_at(c.x, c.y, 1000, 600, 6), c.edge) << c.x << "," << c.y;
    }
}

TEST(ProxyRequest, ReadsTheTarget) {
    // Splitting at "&" has to come before decoding. Otherwise the escaped "&c=2" would be cut off
    // the target and read as a parameter of the request itself.
    EXPECT_EQ(query_parameter("u=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1%26c%3D2", "u"),
              "https://example.com/a?b=1&c=2");
    // A plus sign reads as a space, as in form encoding, and the first of two equal names wins.
    EXPECT_EQ(query_parameter("x=1&u=http://a.test/b+c%20d&u=second", "u"), "http://a.test/b c d");
    // Escapes that are not two hex digits, such as "%zz" or a "%4" at the end, stay as they were
    // written.
    EXPECT_EQ(query_parameter("u=%E4%B8%AD%zz%4", "u"), "中%zz%4");
    // A name without "=" is present with an empty value; a name that does not occur gives an empty
    // optional. Names match whole, so "uu" is not "u".
    EXPECT_EQ(query_parameter("u", "u"), "");
    EXPECT_EQ(query_parameter("uu=1&v=2", "u"), std::nullopt);
    EXPECT_EQ(query_parameter("", "u"), std::nullopt);
}

TEST(ProxyRequest, OnlyWebTargets) {
    EXPECT_TRUE(is_proxy_target("http://a.test/"));
    EXPECT_TRUE(is_proxy_target("HTTPS://a.test/"));
    for (const char* url : {"file:///etc/passwd", "ftp://a.test/", "ovix://app/index.html",
                            "about:start", "", "http:/a", " http://a.test/"}) {
        EXPECT_FALSE(is_proxy_target(url)) << url;
    }
}

TEST(ProxyAnswer, KindsAndReasons) {
    struct Case {
        ProxyAnswer answer;
        unsigned status;
        const char* kind;
        const char* reason;
    };
    // Failures to fetch the page all answer 502 and differ by kind; the other statuses concern the
    // request itself or a busy proxy. The port shows only for a refused connection, with an IPv6
    // host in brackets to keep its colons apart from the port's. The detail text shows only for
    // Other, which is why the other rows pass "x".
    const Case cases[] = {
        {failure_answer(ProxyFailure::Refused, "127.0.0.1", 8080, "x"), 502, "refused",
         "无法连接到 127.0.0.1:8080（连接被拒绝）"},
        {failure_answer(ProxyFailure::Refused, "::1", 80, "x"), 502, "refused",
         "无法连接到 [::1]:80（连接被拒绝）"},
        {failure_answer(ProxyFailure::Dns, "nowhere.invalid", 80, "x"), 502, "dns",
         "无法解析主机名 nowhere.invalid"},
        {failure_answer(ProxyFailure::Timeout, "slow.test", 443, "x"), 502, "timeout",
         "连接 slow.test 超时"},
        {failure_answer(ProxyFailure::Tls, "bad.test", 443, "x"), 502, "tls",
         "与 bad.test 的安全连接失败"},
        {failure_answer(ProxyFailure::TooLarge, "big.test", 80, "x"), 502, "too-large",
         "页面过大（超过 20 MB）"},
        {failure_answer(ProxyFailure::Redirects, "loop.test", 80, "x"), 502, "redirects",
         "重定向次数过多"},
        {failure_answer(ProxyFailure::Other, "odd.test", 80, "连接被重置"), 502, "other",
         "无法连接到 odd.test（连接被重置）"},
        {invalid_address_answer(), 400, "invalid", "无效的地址"},
        {forbidden_answer(), 403, "forbidden", "拒绝代理此地址"},
        {busy_answer(), 503, "busy", "代理繁忙，请稍后再试"},
        {method_answer(), 405, "method", "代理只转发 GET、HEAD 和 POST 请求"},
        {upload_type_answer(), 415, "upload-type", "提交内容的类型不受支持"},
        {upload_too_large_answer(), 413, "upload-too-large", "提交的内容过大（超过 16 MB）"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.reason;
        EXPECT_EQ(c.answer.kind, c.kind);
        EXPECT_EQ(c.answer.reason, c.reason);
    }
}

TEST(ProxyRequest, ForwardsOnlyFormSubmissions) {
    for (const char* method : {"GET", "HEAD", "POST"}) EXPECT_TRUE(is_proxied_method(method));
    // Method names are case-sensitive in HTTP, so "post" is not POST.
    for (const char* method : {"PUT", "DELETE", "OPTIONS", "PATCH", "CONNECT", "post", ""})
        EXPECT_FALSE(is_proxied_method(method)) << method;
    // These are the three encodings an HTML form can send. Parameters after the semicolon,
    // surrounding blanks and letter case are ignored.
    for (const char* type :
         {"application/x-www-form-urlencoded", "multipart/form-data; boundary=----x",
          "text/plain;charset=UTF-8", " Application/X-WWW-Form-Urlencoded ; charset=gbk"}) {
        EXPECT_TRUE(is_form_content_type(type)) << type;
    }
    // The near misses rule out a prefix match ("text/plain-ish") and a search through the whole
    // value ("text/xml; x=text/plain").
    for (const char* type : {"", "application/json", "text/plain-ish", "multipart/mixed",
                             "text/xml; x=text/plain", "application/x-www-form-urlencodedx"}) {
        EXPECT_FALSE(is_form_content_type(type)) << type;
    }
}

TEST(ProxyRequest, RedirectsTurnPostIntoGetAsBrowsersDo) {
    struct Case {
        unsigned status;
        const char *method, *next;
    };
    // 307 and 308 keep the method, while 301, 302 and 303 turn POST into GET. HEAD stays HEAD even
    // on 303, so a redirect never makes it ask for a body.
    const Case cases[] = {
        {301, "POST", "GET"},  {302, "POST", "GET"},  {303, "POST", "GET"},  {307, "POST", "POST"},
        {308, "POST", "POST"}, {301, "HEAD", "HEAD"}, {303, "HEAD", "HEAD"}, {302, "GET", "GET"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(method_after_redirect(c.status, c.method), c.next) << c.status << c.method;
}

TEST(ProxyRequest, OnlyScriptFetchesByTheirDestination) {
    struct Case {
        const char *dest, *mode;
        bool script_fetch;
    };
    // Both headers may be missing, but one that is present has to fit a script's fetch. Either
    // alone is enough to refuse: "navigate" without a destination fails, and so does "style"
    // without a mode.
    const Case cases[] = {
        {"", "", true},
        {"empty", "cors", true},
        {"empty", "same-origin", true},
        {"empty", "", true},
        {"image", "no-cors", false},
        {"document", "navigate", false},
        {"iframe", "navigate", false},
        {"script", "no-cors", false},
        {"empty", "no-cors", false},
        {"", "navigate", false},
        {"style", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_script_fetch(c.dest, c.mode), c.script_fetch) << c.dest << " " << c.mode;
}

TEST(ProxyRequest, FollowsOnlyRedirectStatuses) {
    for (unsigned status : {301u, 302u, 303u, 307u, 308u})
        EXPECT_TRUE(is_followed_redirect(status));
    // 300, 304, 305 and 306 are in the redirect range but are not followed, so a plain test for
    // 3xx would be wrong.
    for (unsigned status : {200u, 300u, 304u, 305u, 306u, 404u}) {
        EXPECT_FALSE(is_followed_redirect(status)) << status;
    }
}

}  // namespace
}  // namespace ovix::host
