/*
 * Sends commands through dispatch_command to a desktop that only records, then checks the reply
 * and the calls that reached the desktop. Renders run the real engine, and the expected text comes
 * from calling render_page with the same options, so these tests hold the passing of arguments and
 * not the layout itself. FakeDesktop is also its own main window, so a single `calls` list shows
 * the order of both kinds of operation. Results kept for fetching go to the program-wide store,
 * which outlives a test, so the tests that keep one also take it out.
 */
#include "command_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "packed_text.h"
#include "proxy_request.h"
#include "render_page.h"
#include "render_request.h"
#include "render_results.h"
#include "result_writer.h"

namespace ovix::host {
namespace {

// Records every window operation; can be told to have no window or to fail.
class FakeDesktop final : public Desktop, public MainWindow {
  public:
    bool has_window = true;
    bool maximized = false;
    // open_url returns it as well. is_maximized answers with state_read_failure instead, so a
    // toggle can be made to fail either at its read or at its change.
    OpError failure;             // returned by every window operation when set
    OpError state_read_failure;  // returned by is_maximized only
    std::vector<std::string> calls;
    OpError print_error;

    // Hands out itself, so window operations land in the same `calls`; null plays the window that
    // is gone.
    MainWindow* main_window() override { return has_window ? this : nullptr; }
    OpError open_url(const std::string& url) override {
        calls.push_back("open " + url);
        return failure;
    }
    void cancel_renders(double tab) override {
        // Tabs are doubles, and to_string of a double would log `4.000000`; the cast logs `4`.
        calls.push_back("cancel renders of " + std::to_string(static_cast<int>(tab)));
    }
    OpError download_start(const std::string& url, const std::string& name,
                           std::string& id) override {
        calls.push_back("download " + url + " as '" + name + "'");
        // A fixed id lets a test see that the reply carries what the desktop filled in.
        id = "7";
        return std::nullopt;
    }
    OpError print_page() override {
        calls.push_back("print");
        return print_error;
    }
    void clear_proxy_cookies() override { calls.push_back("clear proxy cookies"); }
    OpError set_primary_selection(const std::string& text) override {
        calls.push_back("primary " + text);
        return std::nullopt;
    }
    OpError download_control(const std::string& id, const std::string& action) override {
        calls.push_back(action + " " + id);
        return std::nullopt;
    }
    OpError save_file(const std::string& name, const std::string& bytes,
                      std::string& saved) override {
        calls.push_back("save " + name + " " + std::to_string(bytes.size()) + " bytes: " + bytes);
        saved = name;
        return std::nullopt;
    }
    OpError minimize() override { return record("minimize"); }
    OpError is_maximized(bool& m) override {
        // Logged even when the read is set to fail, and `m` is filled either way, so a caller that
        // overlooked the error would go on with a believable state.
        calls.push_back("is_maximized");
        m = maximized;
        return state_read_failure;
    }
    OpError maximize() override {
        // The state changes only on success, so a later is_maximized tells whether the operation
        // took effect.
        if (!failure) maximized = true;
        return record("maximize");
    }
    OpError unmaximize() override {
        if (!failure) maximized = false;
        return record("unmaximize");
    }
    OpError close() override { return record("close"); }

  private:
    OpError record(const char* op) {
        // Logs before returning the failure, so an operation that fails still shows in `calls`.
        calls.push_back(op);
        return failure;
    }
};

ArgObject args(std::initializer_list<std::pair<const std::string, ArgValue>> members) {
    return ArgObject(members);
}

// For names that must be known. A name not handled fails the test but still gives a Failure reply,
// so the caller can go on; an ASSERT could not be used in a function that returns a value. Tests
// of unknown names, or with a cancel flag, call dispatch_command themselves.
CommandReply run(std::string_view name, const ArgObject& a, FakeDesktop& desktop) {
    std::optional<CommandReply> reply = dispatch_command(name, a, desktop);
    EXPECT_TRUE(reply.has_value()) << name;
    return reply.value_or(CommandReply::failure("not handled"));
}

TEST(CommandDispatcher, RenderPassesTheEngineDocumentThroughAsAString) {
    FakeDesktop desktop;
    const std::string html = "<title>T</title><p>hello</p>";
    // A whole width, a fractional one and a very narrow one are all accepted and handed to the
    // engine.
    for (double w : {320.0, 320.5, 10.0}) {
        // `extra` is no argument of the command: an unknown name is ignored, not refused.
        CommandReply reply = run("ovixSR_page_render",
                                 args({{"html", ArgValue::from_string(html)},
                                       {"w", ArgValue::from_number(w)},
                                       {"extra", ArgValue::from_bool(true)}}),
                                 desktop);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Value);
        // The argument is a double and the engine takes a float, so the expected render narrows it
        // in the same way.
        EXPECT_EQ(reply.text, render_page(html, static_cast<float>(w)).document) << w;
    }
    // Rendering needs nothing from the desktop, not even a window.
    EXPECT_TRUE(desktop.calls.empty());
}

// A render posted with its HTML as the body renders as the channel's does, and a bad query
// value is refused by the argument's name.
TEST(CommandDispatcher, PostedRendersReadTheirQuery) {
    FakeDesktop desktop;
    const std::string html = "<title>T</title><p>posted \xE4\xB8\xAD</p>";
    // The query holds only text: `480.5` has to become a number and `wholePixels=1` a boolean on
    // the way. render_request_args also sets `fetch`, which is why the reply is an address and not
    // a document.
    const CommandReply reply =
        run("ovixSR_page_render",
            render_request_args("w=480.5&tab=2&seq=9&mode=reading&wholePixels=1", html), desktop);
    ASSERT_EQ(reply.kind, CommandReply::Kind::Value);
    // With an empty name the address is just the prefix, and whatever follows it in the reply is
    // the result's name.
    const std::string prefix = render_result_address("");
    // rfind from position 0 can match only at the start. This has to stop the test on failure,
    // since substr below throws when the reply is shorter than the prefix.
    ASSERT_EQ(reply.text.rfind(prefix, 0), 0u) << reply.text;
    // Taking the result also removes it from the store, which has room for only two.
    const std::optional<std::string> kept =
        program_render_results().take(std::string_view(reply.text).substr(prefix.size()));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(
        unpack_text(*kept),
        render_page(html, 480.5f, {.mode = RenderMode::Reading, .grid = AdvanceGrid::WholePixels})
            .document);
    // `wide` does not parse, so render_request_args passes it on as text, and it is the command
    // that refuses it and names `w`. The same goes for `tab=x`.
    EXPECT_EQ(run("ovixSR_page_render", render_request_args("w=wide", html), desktop).text,
              "invalid argument `w` for command ovixSR_page_render: expected a number");
    EXPECT_EQ(run("ovixSR_page_render", render_request_args("w=100&tab=x", html), desktop).text,
              "invalid argument `tab` for command ovixSR_page_render: expected a number");
}

TEST(CommandDispatcher, RenderTakesAnOptionalMode) {
    FakeDesktop desktop;
    const std::string html = "<p>a &amp; b</p>";
    const auto render = [&](std::optional<std::string> mode) {
        ArgObject a =
            args({{"html", ArgValue::from_string(html)}, {"w", ArgValue::from_number(400)}});
        // Without a mode the argument is left out altogether; sending a null would test something
        // else.
        if (mode) a["mode"] = ArgValue::from_string(*mode);
        return run("ovixSR_page_render", a, desktop).text;
    };
    // Leaving the mode out means `exact`.
    EXPECT_EQ(render(std::nullopt), render_page(html, 400).document);
    EXPECT_EQ(render("exact"), render_page(html, 400).document);
    EXPECT_EQ(render("reading"), render_page(html, 400, {.mode = RenderMode::Reading}).document);
    // Shows that the two modes differ for this page. If they did not, the checks above would pass
    // even for a command that ignores `mode`.
    EXPECT_NE(render("reading"), render(std::nullopt));
}

// `images` sizes the page's images by their natural sizes (reading mode), from lines
// "WIDTH HEIGHT SRC".
TEST(CommandDispatcher, RenderTakesTheImagesNaturalSizes) {
    FakeDesktop desktop;
    const std::string html = "<p><img src=\"a.png\"></p><p>below</p>";
    const auto render = [&](std::optional<std::string> images) {
        ArgObject a = args({{"html", ArgValue::from_string(html)},
                            {"w", ArgValue::from_number(800)},
                            {"mode", ArgValue::from_string("reading")}});
        // An absent list and an empty one are separate cases, and both are tried below.
        if (images) a["images"] = ArgValue::from_string(*images);
        return run("ovixSR_page_render", a, desktop).text;
    };
    // The render options hold only a pointer to the sizes, so the map has to live until
    // render_page returns.
    const ImageSizes sizes{{"a.png", {640, 480}}};
    const std::string sized =
        render_page(html, 800, {.mode = RenderMode::Reading, .images = &sizes}).document;
    // The line break after the last line is allowed and does not count as a further, malformed
    // line.
    EXPECT_EQ(render("640 480 a.png\n"), sized);
    // At 640 the image is narrower than the page's 800, so its own width is expected to show in
    // the document.
    EXPECT_NE(sized.find("640"), std::string::npos) << sized;
    const std::string unsized = render_page(html, 800, {.mode = RenderMode::Reading}).document;
    // Without this difference the comparisons with `unsized` below would prove nothing.
    EXPECT_NE(sized, unsized);
    EXPECT_EQ(render(std::nullopt), unsized);
    EXPECT_EQ(render(""), unsized);
    // Sizes are matched by the image's source, so a well-formed line for another source changes
    // nothing and is no error.
    EXPECT_EQ(render("640 480 other.png"), unsized);
    EXPECT_TRUE(desktop.calls.empty());
}

TEST(CommandDispatcher, RenderTakesItsTabAndNumberAndCancelReachesTheLane) {
    FakeDesktop desktop;
    const std::string html = "<p>tagged</p>";
    CommandReply reply = run("ovixSR_page_render",
                             args({{"html", ArgValue::from_string(html)},
                                   {"w", ArgValue::from_number(500)},
                                   {"tab", ArgValue::from_number(4)},
                                   {"seq", ArgValue::from_number(17)}}),
                             desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Value);
    // The tab and the number matter to the queue only: the document is the same as for an untagged
    // render.
    EXPECT_EQ(reply.text, render_page(html, 500).document);
    // The dispatcher has no queue of its own and hands the tab to the desktop. The reply is Null
    // whether or not a render was there to cancel.
    reply = run("ovixSR_page_render_cancel", args({{"tab", ArgValue::from_number(4)}}), desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Null);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"cancel renders of 4"});
}

// A render the lane abandons answers at once with the engine's failure form, as a value.
TEST(CommandDispatcher, ACancelledRenderRepliesWithTheFailureForm) {
    FakeDesktop desktop;
    std::string html = "<style>";
    // Makes the page costly, with 20000 rules for 20000 elements, so that a render which ignored
    // the flag would have much to do.
    for (int i = 0; i < 20000; ++i) html += "*{color:red}";
    html += "</style>";
    for (int i = 0; i < 20000; ++i) html += "<span>x</span>";
    // Set before the render starts, so the outcome does not hang on timing between threads.
    const std::atomic<bool> cancel{true};
    // Called directly because `run` has no way to pass a cancel flag.
    const std::optional<CommandReply> reply = dispatch_command(
        "ovixSR_page_render",
        args({{"html", ArgValue::from_string(html)}, {"w", ArgValue::from_number(800)}}), desktop,
        &cancel);
    ASSERT_TRUE(reply.has_value());
    // The kind is Value although nothing was rendered: the failure is told inside the document, in
    // the same form as error_document gives.
    EXPECT_EQ(reply->kind, CommandReply::Kind::Value);
    EXPECT_EQ(reply->text, error_document(kRenderCancelledMessage));
}

TEST(CommandDispatcher, RenderWithFetchKeepsThePackedDocumentForOneFetchOfItsAddress) {
    FakeDesktop desktop;
    const std::string html = "<title>kept</title><p>fetched</p>";
    // The origin is written out here and not taken from render_result_address, so a change to that
    // address shows up in this test.
    const std::string prefix = "ovix://app" + std::string(kRenderResultPath);
    CommandReply reply = run("ovixSR_page_render",
                             args({{"html", ArgValue::from_string(html)},
                                   {"w", ArgValue::from_number(640)},
                                   {"fetch", ArgValue::from_bool(true)}}),
                             desktop);
    ASSERT_EQ(reply.kind, CommandReply::Kind::Value);
    // The name is cut off by the prefix's length, which makes sense only if the reply starts with
    // it.
    ASSERT_EQ(reply.text.rfind(prefix, 0), 0u) << reply.text;
    const std::string name = reply.text.substr(prefix.size());
    // Compares the packed bytes themselves, so packing the same document twice must give the same
    // bytes.
    EXPECT_EQ(program_render_results().take(name), pack_text(render_page(html, 640).document));
    // The first take removed the result, so the same name now finds nothing.
    EXPECT_EQ(program_render_results().take(name), std::nullopt);
    // `fetch` false is the plain reply.
    reply = run("ovixSR_page_render",
                args({{"html", ArgValue::from_string(html)},
                      {"w", ArgValue::from_number(640)},
                      {"fetch", ArgValue::from_bool(false)}}),
                desktop);
    EXPECT_EQ(reply.text, render_page(html, 640).document);
}

TEST(CommandDispatcher, RepliesAreAlwaysTextThePageCanTake) {
    FakeDesktop desktop;
    // A message that is not UTF-8 (it cannot come from a page, but any caller may send it).
    CommandReply reply = run("ovixSR_page_render_error",
                             args({{"msg", ArgValue::from_string("bad \xC3 byte")}}), desktop);
    // C3 opens a two-byte sequence that the space cannot complete, so it alone becomes the
    // replacement character and the space stays.
    EXPECT_EQ(reply.text, "{\"ok\":false,\"err\":\"bad \xEF\xBF\xBD byte\"}");
    // E4 B8 is a three-byte character cut short, followed by 300 more characters to make the
    // address long.
    reply = run("ovixSR_open_external",
                args({{"url", ArgValue::from_string("file:///\xE4\xB8" + std::string(300, 'x'))}}),
                desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
    // The refusal quotes the address with its broken bytes already replaced.
    EXPECT_NE(reply.text.find("file:///\xEF\xBF\xBD"), std::string::npos) << reply.text;
    // The `x` characters alone would fill 300 bytes, so the quoted address must have been
    // shortened.
    EXPECT_LT(reply.text.size(), 300u);
}

TEST(CommandDispatcher, RenderErrorWrapsTheMessage) {
    FakeDesktop desktop;
    const std::string msg = "bad \"quote\" \\ and\nnewline";
    CommandReply reply =
        run("ovixSR_page_render_error", args({{"msg", ArgValue::from_string(msg)}}), desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Value);
    // The expected text is written by hand: quote, backslash and line break each come out escaped.
    // The comparison with error_document below then ties the command to the engine's failure form.
    EXPECT_EQ(reply.text, R"({"ok":false,"err":"bad \"quote\" \\ and\nnewline"})");
    EXPECT_EQ(reply.text, error_document(msg));
}

TEST(CommandDispatcher, BadArgumentsAreRejectedNamingCommandAndArgument) {
    struct Case {
        const char* command;
        ArgObject args;
        const char* bad_arg;
    };
    // Missing, null, of the wrong type or of the wrong content, an argument fails alike, and the
    // message names the first bad one. The number 1 is no boolean for `fetch`; reading `1` as true
    // is done only by render_request_args for `wholePixels`. Mode names are case-sensitive, so
    // `Reading` is refused. In `images` one malformed line spoils the whole list, good lines
    // before it included, and a negative size is malformed. A null `seq` is not the same as an
    // absent one.
    const Case cases[] = {
        {"ovixSR_page_render", args({{"w", ArgValue::from_number(800)}}), "html"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_number(1)}, {"w", ArgValue::from_number(800)}}), "html"},
        // html is read first: a bad html is reported even when w is bad too.
        {"ovixSR_page_render",
         args({{"html", ArgValue::null()}, {"w", ArgValue::from_string("800")}}), "html"},
        {"ovixSR_page_render", args({{"html", ArgValue::from_string("<p>")}}), "w"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")}, {"w", ArgValue::from_string("800")}}), "w"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")}, {"w", ArgValue::other()}}), "w"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"tab", ArgValue::from_string("1")}}),
         "tab"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"tab", ArgValue::from_number(1)},
               {"seq", ArgValue::null()}}),
         "seq"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"fetch", ArgValue::from_number(1)}}),
         "fetch"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"mode", ArgValue::from_string("Reading")}}),
         "mode"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"mode", ArgValue::from_bool(true)}}),
         "mode"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"images", ArgValue::other()}}),
         "images"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"images", ArgValue::from_number(1)}}),
         "images"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"images", ArgValue::from_string("640 480 a.png\n640x480 b.png")}}),
         "images"},
        {"ovixSR_page_render",
         args({{"html", ArgValue::from_string("<p>")},
               {"w", ArgValue::from_number(800)},
               {"images", ArgValue::from_string("-1 480 a.png")}}),
         "images"},
        {"ovixSR_page_render_cancel", args({}), "tab"},
        {"ovixSR_page_render_cancel", args({{"tab", ArgValue::from_string("1")}}), "tab"},
        {"ovixSR_page_render_error", args({}), "msg"},
        {"ovixSR_page_render_error", args({{"msg", ArgValue::from_bool(false)}}), "msg"},
        {"ovixSR_open_external", args({}), "url"},
        {"ovixSR_open_external", args({{"url", ArgValue::other()}}), "url"},
    };
    for (const Case& c : cases) {
        // A new desktop for each case, so `calls` holds nothing from the one before.
        FakeDesktop desktop;
        CommandReply reply = run(c.command, c.args, desktop);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Failure) << c.command << " " << c.bad_arg;
        EXPECT_NE(reply.text.find(c.command), std::string::npos) << reply.text;
        // The backticks belong to the search: a bare `w` would also be found inside `window` or
        // any other word.
        EXPECT_NE(reply.text.find(std::string("`") + c.bad_arg + "`"), std::string::npos)
            << reply.text;
        // Arguments are checked before anything reaches the desktop.
        EXPECT_TRUE(desktop.calls.empty()) << c.command;
    }
}

TEST(CommandDispatcher, WindowCommandsActOnTheMainWindow) {
    FakeDesktop desktop;
    EXPECT_EQ(run("ovixSR_window_minimize", {}, desktop).kind, CommandReply::Kind::Null);
    // Toggling reads the state first and then acts on it, so each toggle adds two calls to the
    // list.
    EXPECT_EQ(run("ovixSR_window_toggle_maximize", {}, desktop).kind, CommandReply::Kind::Null);
    EXPECT_TRUE(desktop.maximized);
    CommandReply state = run("ovixSR_window_is_maximized", {}, desktop);
    EXPECT_EQ(state.kind, CommandReply::Kind::Value);
    // The state is sent as the text `true` or `false`, in a reply of kind Value.
    EXPECT_EQ(state.text, "true");
    EXPECT_EQ(run("ovixSR_window_toggle_maximize", {}, desktop).kind, CommandReply::Kind::Null);
    EXPECT_FALSE(desktop.maximized);
    EXPECT_EQ(run("ovixSR_window_is_maximized", {}, desktop).text, "false");
    EXPECT_EQ(run("ovixSR_window_close", {}, desktop).kind, CommandReply::Kind::Null);
    // Reads in order as minimize, a toggle (read, maximize), a query, a toggle (read, unmaximize),
    // a query and close.
    EXPECT_EQ(desktop.calls,
              (std::vector<std::string>{"minimize", "is_maximized", "maximize", "is_maximized",
                                        "is_maximized", "unmaximize", "is_maximized", "close"}));
}

TEST(CommandDispatcher, WindowCommandsFailWithoutMainWindowOrOnWindowErrors) {
    for (const char* command : {"ovixSR_window_minimize", "ovixSR_window_toggle_maximize",
                                "ovixSR_window_is_maximized", "ovixSR_window_close"}) {
        FakeDesktop gone;
        gone.has_window = false;
        CommandReply reply = run(command, {}, gone);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
        EXPECT_EQ(reply.text, "找不到主窗口");
        // With no window there is nothing to call, so the message comes from the dispatcher
        // itself.
        EXPECT_TRUE(gone.calls.empty());

        FakeDesktop failing;
        // Both failures are set because is_maximized returns only the second and the other
        // operations only the first. Whichever operation a command begins with, it meets the
        // error, and its text must come back unchanged.
        failing.failure = failing.state_read_failure = "X error: BadWindow";
        reply = run(command, {}, failing);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
        EXPECT_EQ(reply.text, "X error: BadWindow");
    }
}

TEST(CommandDispatcher, ToggleStopsWhenTheStateCannotBeRead) {
    FakeDesktop desktop;
    desktop.state_read_failure = "state unavailable";
    CommandReply reply = run("ovixSR_window_toggle_maximize", {}, desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
    EXPECT_EQ(reply.text, "state unavailable");
    // Without the state there is no telling which way to toggle, so neither maximize nor
    // unmaximize may follow the failed read.
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"is_maximized"});
    reply = run("ovixSR_window_is_maximized", {}, desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
    EXPECT_EQ(reply.text, "state unavailable");
}

TEST(CommandDispatcher, OpenExternalHandsWebAndMailAddressesOverUnchanged) {
    // The scheme is recognised in capitals too, and the address goes over byte for byte: the
    // space, the quotes and the case are neither escaped nor normalised.
    const char* accepted[] = {
        "https://example.com/a b?x=1&y='2'\"z\"",
        "HTTP://EXAMPLE.COM/",
        "mailto:someone@example.com?subject=a&body=b",
    };
    for (const char* url : accepted) {
        FakeDesktop desktop;
        CommandReply reply =
            run("ovixSR_open_external", args({{"url", ArgValue::from_string(url)}}), desktop);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Null) << url;
        EXPECT_EQ(desktop.calls, std::vector<std::string>{std::string("open ") + url});
    }
    FakeDesktop failing;
    // A failure of the desktop comes back as the reply, with its text as given.
    failing.failure = "no handler for https";
    CommandReply reply = run("ovixSR_open_external",
                             args({{"url", ArgValue::from_string("https://x.test/")}}), failing);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Failure);
    EXPECT_EQ(reply.text, "no handler for https");
}

TEST(CommandDispatcher, MailAddressesKeepOnlyRecipientsSubjectAndBody) {
    struct Case {
        const char* given;
        const char* handed_over;
    };
    // The query is split at `&` and each part judged by its decoded, case-folded name, but what is
    // kept goes over in its own spelling. So `att%61ch` is recognised as `attach`, while
    // `%26attach%3Dx` stays inside the body because values are not decoded before the split. When
    // no part is left the `?` goes too, empty parts vanish (`?&&subject=x&` becomes `?subject=x`),
    // and the fragment is cut off. Besides subject and body, `to`, `cc` and `bcc` are kept.
    const Case cases[] = {
        {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test"},
        {"mailto:a@b.test?subject=Hi&attach=%2Fetc%2Fpasswd&body=x",
         "mailto:a@b.test?subject=Hi&body=x"},
        // Names are compared without regard to case or escapes.
        {"mailto:a@b.test?ATTACH=/etc/passwd&Subject=Hi", "mailto:a@b.test?Subject=Hi"},
        {"MAILTO:a@b.test?att%61ch=/etc/shadow", "MAILTO:a@b.test"},
        {"mailto:a@b.test?attachment=x&file=y&x-attach=z&subject=s", "mailto:a@b.test?subject=s"},
        {"mailto:?to=a@b.test&cc=c@d.test&bcc=e@f.test",
         "mailto:?to=a@b.test&cc=c@d.test&bcc=e@f.test"},
        {"mailto:a@b.test?body=line1%0D%0Aline2%26attach%3Dx",
         "mailto:a@b.test?body=line1%0D%0Aline2%26attach%3Dx"},
        {"mailto:a@b.test?&&subject=x&", "mailto:a@b.test?subject=x"},
        {"mailto:a@b.test?subject=a#attach=/etc/passwd", "mailto:a@b.test?subject=a"},
        {"mailto:a@b.test", "mailto:a@b.test"},
        // Web addresses go over as they are, query and fragment included.
        {"https://a.test/p?attach=1#x", "https://a.test/p?attach=1#x"},
    };
    for (const Case& c : cases) {
        FakeDesktop desktop;
        CommandReply reply =
            run("ovixSR_open_external", args({{"url", ArgValue::from_string(c.given)}}), desktop);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Null) << c.given;
        EXPECT_EQ(desktop.calls, std::vector<std::string>{std::string("open ") + c.handed_over})
            << c.given;
    }
}

TEST(CommandDispatcher, OpenExternalRefusesOtherSchemes) {
    // The leading space is not trimmed, and an address without a scheme is not completed into a
    // web one; both are refused as they stand.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "about:start",
        "ftp://example.com/",
        " https://example.com/",
        "example.com",
        "",
        "smb://host/share",
        "x-terminal:ls",
    };
    for (const char* url : refused) {
        FakeDesktop desktop;
        CommandReply reply =
            run("ovixSR_open_external", args({{"url", ArgValue::from_string(url)}}), desktop);
        EXPECT_EQ(reply.kind, CommandReply::Kind::Failure) << url;
        // The message says what is accepted; only this part of it is fixed by the test.
        EXPECT_NE(reply.text.find("only http:, https: and mailto:"), std::string::npos);
        EXPECT_TRUE(desktop.calls.empty()) << url;
    }
}

TEST(CommandDispatcher, VersionIsFixed) {
    FakeDesktop desktop;
    // The stray `x` shows that a command without arguments does not mind being given some.
    CommandReply reply = run("ovixSR_app_version", args({{"x", ArgValue::null()}}), desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Value);
    EXPECT_EQ(reply.text, OVIX_VERSION);  // the build's one version
}

TEST(CommandDispatcher, ProxyTokenIsOneRandomTokenPerRun) {
    FakeDesktop desktop;
    const CommandReply first = run("ovixSR_proxy_token", {}, desktop);
    ASSERT_EQ(first.kind, CommandReply::Kind::Value);
    // The length is asserted along with the alphabet, since an empty text would pass the alphabet
    // check alone.
    EXPECT_EQ(first.text.size(), 32u);
    EXPECT_EQ(first.text.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Asking again must not make a new token, or the one handed out first would stop working
    // during the run.
    EXPECT_EQ(run("ovixSR_proxy_token", {}, desktop).text, first.text);
    EXPECT_TRUE(is_proxy_session_token(first.text));
    std::string other = first.text;
    // Changes the last digit to one sure to differ: `0` becomes `1`, anything else `0`. Length and
    // alphabet stay right, so only comparing the whole token refuses it. The other wrong ones are
    // a digit short, a digit long and empty.
    other.back() = other.back() == '0' ? '1' : '0';
    for (const std::string& wrong : {other, first.text.substr(1), first.text + "0", std::string()})
        EXPECT_FALSE(is_proxy_session_token(wrong)) << wrong;
}

TEST(CommandDispatcher, ClearingTheProxysCookiesReachesTheDesktop) {
    FakeDesktop desktop;
    const CommandReply reply = run("ovixSR_proxy_clear_cookies", {}, desktop);
    EXPECT_EQ(reply.kind, CommandReply::Kind::Null);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"clear proxy cookies"});
}

TEST(CommandDispatcher, UnknownNamesAreNotHandled) {
    // Near misses: other case, a trailing space, a missing prefix, one letter too many and the
    // bare prefix. Names are matched whole and exactly.
    for (const char* name : {"OVIXSR_APP_VERSION", "ovixSR_App_Version", "ovixSR_app_version ",
                             "app_version", "", "ovixSR_page_render_errors", "ovixSR_"}) {
        FakeDesktop desktop;
        // No reply at all is a different answer from a Failure: it tells the caller that the name
        // is not one of these commands.
        EXPECT_FALSE(dispatch_command(name, {}, desktop).has_value()) << name;
        EXPECT_TRUE(desktop.calls.empty());
    }
}

TEST(CommandDispatcher, OnlyRendersQueueBehindRenders) {
    struct Case {
        const char* name;
        CommandLane lane;
    };
    // The lane is chosen from the name alone, so quick commands need not wait for a long render.
    // The cancel command above all has to be Quick: queued behind the render it is meant to stop,
    // it would come too late.
    const Case cases[] = {
        {"ovixSR_page_render", CommandLane::Render},
        {"ovixSR_page_render_error", CommandLane::Quick},
        {"ovixSR_page_render_cancel", CommandLane::Quick},
        {"ovixSR_window_minimize", CommandLane::Quick},
        {"ovixSR_window_toggle_maximize", CommandLane::Quick},
        {"ovixSR_window_is_maximized", CommandLane::Quick},
        {"ovixSR_window_close", CommandLane::Quick},
        {"ovixSR_open_external", CommandLane::Quick},
        {"ovixSR_app_version", CommandLane::Quick},
        // Unknown names, even near misses of the render command, are rejected at once.
        {"OVIXSR_PAGE_RENDER", CommandLane::Quick},
        {"ovixSR_page_render ", CommandLane::Quick},
        {"", CommandLane::Quick},
    };
    for (const Case& c : cases) EXPECT_EQ(command_lane(c.name), c.lane) << c.name;
}

TEST(CommandDispatcher, DownloadsStartOnlyForWebAddressesTheProgramChecked) {
    FakeDesktop desktop;
    struct Case {
        const char* url;
        bool started;
    };
    const Case cases[] = {
        {"https://a.test/x.zip", true}, {"HTTP://a.test/", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"https://", false},      {"about:blank", false}};
    for (const Case& c : cases) {
        // One desktop serves all the cases, so the calls of the previous one are cleared first.
        desktop.calls.clear();
        CommandReply reply =
            run("ovixSR_download_start", args({{"url", ArgValue::from_string(c.url)}}), desktop);
        if (c.started) {
            // `7` is the id that FakeDesktop gives to each download.
            EXPECT_EQ(reply.text, "7") << c.url;
            // No name was sent, and the desktop gets it as empty text, not as a failure.
            EXPECT_EQ(desktop.calls,
                      std::vector<std::string>{"download " + std::string(c.url) + " as ''"});
        } else {
            EXPECT_EQ(reply.kind, CommandReply::Kind::Failure) << c.url;
            EXPECT_EQ(reply.text, "只能下载 http 或 https 地址");
            EXPECT_TRUE(desktop.calls.empty()) << c.url;
        }
    }
    // A name that is not text, or an action the program does not know, is refused.
    EXPECT_EQ(run("ovixSR_download_start",
                  args({{"url", ArgValue::from_string("https://a.test/")},
                        {"name", ArgValue::from_number(1)}}),
                  desktop)
                  .kind,
              CommandReply::Kind::Failure);
    // Cleared once more, so the list compared at the end covers the control commands alone: it
    // holds only `pause 7`, which shows that the unknown `delete` did not reach the desktop.
    desktop.calls.clear();
    EXPECT_EQ(
        run("ovixSR_download_control",
            args({{"id", ArgValue::from_string("7")}, {"action", ArgValue::from_string("delete")}}),
            desktop)
            .text,
        "unknown download action: delete");
    EXPECT_EQ(
        run("ovixSR_download_control",
            args({{"id", ArgValue::from_string("7")}, {"action", ArgValue::from_string("pause")}}),
            desktop)
            .kind,
        CommandReply::Kind::Null);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"pause 7"});
}

TEST(CommandDispatcher, SavedPagesArriveAsTheirBytes) {
    FakeDesktop desktop;
    // Covers the empty file and Base64 with two, one and no padding signs. The last case decodes
    // to C4 E3 BA C3, which is not UTF-8: file bytes must arrive unchanged, without the repair
    // that reply text gets.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"YQ==", "a"}, {"YWI=", "ab"}, {"YWJj", "abc"}, {"xOO6ww==", "\xC4\xE3\xBA\xC3"}};
    for (const auto& [data, bytes] : cases) {
        desktop.calls.clear();
        const CommandReply reply = run("ovixSR_save_file",
                                       args({{"name", ArgValue::from_string("p.html")},
                                             {"data", ArgValue::from_string(data)}}),
                                       desktop);
        EXPECT_EQ(reply.text, "p.html");
        // The log gives the count before the bytes, so a lost or added byte shows even when it
        // does not print.
        EXPECT_EQ(desktop.calls, std::vector<std::string>{
                                     "save p.html " + std::to_string(std::string(bytes).size()) +
                                     " bytes: " + bytes});
    }
    // In turn: a length that is no multiple of four, a character outside the alphabet, padding in
    // the middle and padding at the start.
    for (const char* bad : {"YQ=", "Y*==", "YQ==YQ==", "=YQ="}) {
        desktop.calls.clear();
        EXPECT_EQ(run("ovixSR_save_file",
                      args({{"name", ArgValue::from_string("p.html")},
                            {"data", ArgValue::from_string(bad)}}),
                      desktop)
                      .kind,
                  CommandReply::Kind::Failure)
            << bad;
        // Bad data is refused whole; the part that could be decoded is not saved.
        EXPECT_TRUE(desktop.calls.empty());
    }
}

TEST(CommandDispatcher, PrintRunsTheDesktopsPrintAndPassesOnItsFailure) {
    FakeDesktop desktop;
    EXPECT_EQ(run("ovixSR_print", args({}), desktop).kind, CommandReply::Kind::Null);
    // The first print succeeded; from here on the desktop reports a failure, which must become the
    // reply's text.
    desktop.print_error = std::string("找不到主窗口");
    const CommandReply failed = run("ovixSR_print", args({}), desktop);
    EXPECT_EQ(failed.kind, CommandReply::Kind::Failure);
    EXPECT_EQ(failed.text, "找不到主窗口");
    // Both attempts reached the desktop, so the failure was its answer and not a check made
    // beforehand.
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"print", "print"}));
}

TEST(CommandDispatcher, PrimarySelectionTakesTheText) {
    FakeDesktop desktop;
    EXPECT_EQ(
        run("ovixSR_primary_set", args({{"text", ArgValue::from_string("选中 words")}}), desktop)
            .kind,
        CommandReply::Kind::Null);
    // A missing text is refused and not read as empty, and the list below shows that the desktop
    // was not called for it.
    EXPECT_EQ(run("ovixSR_primary_set", args({}), desktop).kind, CommandReply::Kind::Failure);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"primary 选中 words"});
}

}  // namespace
}  // namespace ovix::host
