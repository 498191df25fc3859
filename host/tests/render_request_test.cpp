/*
 * Covers a render request from arrival to answer in three separate steps: deciding from its facts
 * whether to refuse it, turning its query and body into command arguments, and turning the
 * command's reply into a status. Each step is a function on plain values, so no web view is
 * needed. A refusal comes as an optional answer, and an empty one means that the request may go
 * on. Each refusal case starts from a request that would be served and changes only what its name
 * says.
 */
#include "render_request.h"

#include <gtest/gtest.h>

#include <string>

#include "proxy_request.h"

namespace ovix::host {
namespace {

// A request as the shell's render fetch sends it; each case spoils one fact.
RenderRequestFacts shell_post(const std::string& token) {
    // Designated initialisers have to follow the order in which the struct declares its members.
    return {.from_shell_page = true,
            .origin = "ovix://app",
            .fetch_dest = "empty",
            .fetch_mode = "same-origin",
            .token = token,
            .method = "POST",
            .content_length = 1000};
}

TEST(RenderRequest, OnlyTheShellsOwnPostsAreServed) {
    const std::string token = proxy_session_token();
    // As long as the real token, so its length cannot give it away, and sure to differ in the
    // first character: a token starting with "0" gets all ones, any other all zeros.
    const std::string wrong(token.size(), token[0] == '0' ? '1' : '0');
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything. The wrong token
        // is handed in as the second argument for that reason.
        void (*spoil)(RenderRequestFacts&, const std::string&);
        unsigned status;  // 0: served
        const char* kind;
    };
    // Empty fetch headers and a missing length are accepted, but a header that is present has to
    // fit. The origin "null" is a value and not an absence, so it is refused. The limit itself
    // still passes and one byte more does not.
    const Case cases[] = {
        {"as sent", [](RenderRequestFacts&, const std::string&) {}, 0, ""},
        {"no headers of its fetch",
         [](RenderRequestFacts& f, const std::string&) {
             f.origin = f.fetch_dest = f.fetch_mode = "";
         },
         0, ""},
        {"at the limit",
         [](RenderRequestFacts& f, const std::string&) { f.content_length = kRenderUploadLimit; },
         0, ""},
        {"length not given",
         [](RenderRequestFacts& f, const std::string&) { f.content_length.reset(); }, 0, ""},
        {"another view's page",
         [](RenderRequestFacts& f, const std::string&) { f.from_shell_page = false; }, 403,
         "forbidden"},
        {"another origin",
         [](RenderRequestFacts& f, const std::string&) { f.origin = "http://127.0.0.1:8080"; }, 403,
         "forbidden"},
        {"null origin", [](RenderRequestFacts& f, const std::string&) { f.origin = "null"; }, 403,
         "forbidden"},
        {"no token", [](RenderRequestFacts& f, const std::string&) { f.token = ""; }, 403,
         "forbidden"},
        {"wrong token", [](RenderRequestFacts& f, const std::string& w) { f.token = w; }, 403,
         "forbidden"},
        {"a form's navigation",
         [](RenderRequestFacts& f, const std::string&) {
             f.fetch_dest = "document";
             f.fetch_mode = "navigate";
         },
         403, "forbidden"},
        {"an image",
         [](RenderRequestFacts& f, const std::string&) {
             f.fetch_dest = "image";
             f.fetch_mode = "no-cors";
         },
         403, "forbidden"},
        {"GET", [](RenderRequestFacts& f, const std::string&) { f.method = "GET"; }, 405, "method"},
        {"over the limit",
         [](RenderRequestFacts& f, const std::string&) {
             f.content_length = kRenderUploadLimit + 1;
         },
         413, "upload-too-large"},
        // Who asks is checked before what is asked.
        {"over the limit without a token",
         [](RenderRequestFacts& f, const std::string&) {
             f.token = "";
             f.content_length = kRenderUploadLimit + 1;
         },
         403, "forbidden"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that one row's change does not carry over into the next.
        RenderRequestFacts facts = shell_post(token);
        c.spoil(facts, wrong);
        const std::optional<ProxyAnswer> refusal = render_request_refusal(facts);
        // An empty refusal is mapped to status 0 and an empty kind, which lets served and refused
        // rows share one table.
        EXPECT_EQ(refusal ? refusal->status : 0u, c.status) << c.what;
        EXPECT_EQ(refusal ? refusal->kind : "", c.kind) << c.what;
        if (refusal) EXPECT_FALSE(refusal->reason.empty()) << c.what;
    }
    // The limit is spelled out in the message, so a change to it has to reach this text as well.
    EXPECT_NE(render_upload_too_large_answer().reason.find("64 MB"), std::string::npos);
}

TEST(RenderRequest, ArgumentsFromTheQuery) {
    const ArgObject args = render_request_args(
        "w=640.5&tab=3&seq=12&mode=reading&wholePixels=1&images=640%20480%20a%2Bb.png%0A",
        "<p>x</p>");
    // The body becomes the html argument unchanged, and fetch is set to true although the query
    // does not mention it.
    EXPECT_EQ(args.at("html").text, "<p>x</p>");
    EXPECT_EQ(args.at("fetch").kind, ArgValue::Kind::Bool);
    EXPECT_TRUE(args.at("fetch").boolean);
    EXPECT_EQ(args.at("w").kind, ArgValue::Kind::Number);
    EXPECT_EQ(args.at("w").number, 640.5);
    EXPECT_EQ(args.at("tab").number, 3);
    EXPECT_EQ(args.at("seq").number, 12);
    EXPECT_EQ(args.at("mode").text, "reading");
    EXPECT_TRUE(args.at("wholePixels").boolean);
    // Decoded once: "%20" gives a blank, "%2B" a real plus sign and "%0A" the line break at the
    // end.
    EXPECT_EQ(args.at("images").text, "640 480 a+b.png\n");

    // Left out stays out; what does not read as its type stays text for the command to refuse.
    const ArgObject odd = render_request_args("w=12px&seq=&wholePixels=yes&tab=inf", "");
    // A number has to use up the whole value, so "12px" is not read as 12.
    EXPECT_EQ(odd.at("w").kind, ArgValue::Kind::String);
    EXPECT_EQ(odd.at("w").text, "12px");
    EXPECT_EQ(odd.at("seq").kind, ArgValue::Kind::String);
    // Many number parsers accept "inf", but here it stays text, as a tab has to be a finite
    // number.
    EXPECT_EQ(odd.at("tab").kind, ArgValue::Kind::String);
    EXPECT_EQ(odd.at("wholePixels").kind, ArgValue::Kind::String);
    EXPECT_FALSE(odd.contains("mode"));
    EXPECT_FALSE(odd.contains("images"));
    // "0" and "1" are read as booleans, while "yes" above stays a string.
    EXPECT_FALSE(render_request_args("wholePixels=0", "").at("wholePixels").boolean);
}

TEST(RenderRequest, RepliesAsTheChannelDid) {
    struct Case {
        bool ok;
        const char* text;
        unsigned status;
        const char* kind;
    };
    // A failure with the text "superseded" gets a status of its own, 409, so the caller can tell a
    // render that gave way to a newer one from one that went wrong, which gets 422.
    for (const Case& c :
         {Case{true, "ovix://app/render-result/ab", 200, ""},
          Case{false, "superseded", 409, "superseded"},
          Case{false, "invalid argument `w` for command ovixSR_page_render: x", 422, "render"}}) {
        const ProxyAnswer a = render_reply_answer(c.ok, c.text);
        EXPECT_EQ(a.status, c.status) << c.text;
        EXPECT_EQ(a.kind, c.kind) << c.text;
        // The text is passed on unchanged in both outcomes: the address of the result on success,
        // the command's own message on failure.
        EXPECT_EQ(a.reason, c.text);
    }
}

}  // namespace
}  // namespace ovix::host
