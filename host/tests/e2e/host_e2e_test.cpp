// The desktop program end to end, on a real display (the runner starts Xvfb and openbox).
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content_policy.h"
#include "e2e_support.h"
#include "gtk/downloads.h"
#include "gtk/main_window.h"
#include "gtk/page_printing.h"
#include "gtk/page_proxy.h"
#include "gtk/web_context.h"
#include "layout/reading_text.h"
#include "local_files.h"
#include "packed_text.h"
#include "proxy_request.h"
#include "render_page.h"
#include "render_request.h"
#include "result_writer.h"

namespace ovix::host::e2e {
namespace {

std::string browser_path() {
    const char* path = std::getenv("OVIX_BROWSER");
    return path ? path : "";
}

std::string self_path() {
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    std::string s = path ? path : "";
    g_free(path);
    return s;
}

// Starts `argv` with the given data folder and extra environment; stdout is piped.
GSubprocess* spawn(const std::vector<std::string>& argv, const std::string& data_home,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", data_home.c_str(), TRUE);
    for (const auto& [k, v] : env)
        g_subprocess_launcher_setenv(launcher, k.c_str(), v.c_str(), TRUE);
    std::vector<const char*> args;
    for (const std::string& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
    g_object_unref(launcher);
    if (!process) ADD_FAILURE() << error->message;
    return process;
}

// Waits for the process to exit (ending it after `seconds`) and returns all it printed.
std::string finish(GSubprocess* process, double seconds, bool terminate = false) {
    if (terminate) g_subprocess_send_signal(process, SIGTERM);
    struct Out {
        bool done = false;
        std::string text;
    } out;
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* o = static_cast<Out*>(data);
            gchar* text = nullptr;
            g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &text, nullptr,
                                                 nullptr);
            o->text = text ? text : "";
            g_free(text);
            o->done = true;
        },
        &out);
    if (!wait_until([&] { return out.done; }, seconds)) {
        g_subprocess_force_exit(process);
        wait_until([&] { return out.done; }, 5);
    }
    g_object_unref(process);
    return out.text;
}

struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};

// The bounding box of everything that is not the bare black screen.
Box painted_area(GdkPixbuf* shot) {
    Box box;
    const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), n = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const guchar* p = pixels + y * stride + x * n;
            if (p[0] + p[1] + p[2] == 0) continue;
            if (box.x0 < 0 || x < box.x0) box.x0 = x;
            if (box.y0 < 0) box.y0 = y;
            if (x > box.x1) box.x1 = x;
            box.y1 = y;
        }
    }
    return box;
}

struct BandCount {
    int red = 0, light = 0, total = 0;
};

BandCount count_band(GdkPixbuf* shot, const Box& box, int height) {
    BandCount c;
    const int stride = gdk_pixbuf_get_rowstride(shot), n = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    for (int y = box.y0; y < box.y0 + height; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            const guchar* p = pixels + y * stride + x * n;
            ++c.total;
            if (p[0] > 170 && p[1] < 100 && p[2] < 100) ++c.red;
            if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++c.light;
        }
    }
    return c;
}

TEST(Program, PrintsOneLineAndShowsTheShellChrome) {
    const std::string data = make_temp_dir();
    GSubprocess* process = spawn({browser_path()}, data);
    ASSERT_NE(process, nullptr);

    // The window is centred, 1280 x 820, and its title bar shows the red logo tile over the
    // light chrome once the shell has painted.
    Box box;
    BandCount band;
    const bool painted = wait_until(
        [&] {
            GdkPixbuf* shot = screenshot_root();
            box = painted_area(shot);
            if (box.x0 >= 0 && box.y1 - box.y0 > 100) band = count_band(shot, box, 40);
            const bool ready = band.red > 200;
            if (ready) gdk_pixbuf_save(shot, "host_e2e_window.png", "png", nullptr, nullptr);
            g_object_unref(shot);
            if (!ready) g_usleep(100000);
            return ready;
        },
        90);
    const std::string out = finish(process, 5, /*terminate=*/true);
    EXPECT_EQ(out, "[DPI] scale_factor=1 zoom_set=1\n");
    ASSERT_TRUE(painted) << "red pixels in the title bar: " << band.red;
    EXPECT_EQ(box.x1 - box.x0 + 1, 1280);
    EXPECT_EQ(box.y1 - box.y0 + 1, 820);
    GdkWindow* root = gdk_get_default_root_window();
    EXPECT_NEAR(box.x0, (gdk_window_get_width(root) - 1280) / 2, 2);
    EXPECT_NEAR(box.y0, (gdk_window_get_height(root) - 820) / 2, 2);
    EXPECT_GT(band.light, band.total / 2) << "the title bar is light";
}

TEST(Program, ScaledDisplayHalvesTheZoom) {
    const std::string data = make_temp_dir();
    GSubprocess* process = spawn({browser_path()}, data, {{"GDK_SCALE", "2"}});
    ASSERT_NE(process, nullptr);
    // The line comes once the window exists; then the program is ended.
    struct Line {
        bool done = false;
        std::string text;
    };
    auto* line = new Line;
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
    g_data_input_stream_read_line_async(
        out, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* l = static_cast<Line*>(data);
            gchar* text = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source),
                                                                    result, nullptr, nullptr);
            l->text = text ? std::string(text) + "\n" : "";
            g_free(text);
            l->done = true;
        },
        line);
    wait_until([&] { return line->done; }, 60);
    EXPECT_EQ(line->text, "[DPI] scale_factor=2 zoom_set=0.5\n");
    EXPECT_EQ(finish(process, 5, true), "");
    g_object_unref(out);
    if (line->done) delete line;  // else the pending read still owns it
}

TEST(Program, LocalStorageSurvivesARestart) {
    const std::string data = make_temp_dir();
    const std::string token = "kept-" + std::to_string(g_get_real_time());
    GSubprocess* writer = spawn({self_path()}, data, {{"OVIX_E2E_CHILD", "write:" + token}});
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(finish(writer, 30), "STORAGE:\"ok\"\n");
    GSubprocess* reader = spawn({self_path()}, data, {{"OVIX_E2E_CHILD", "read"}});
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(finish(reader, 30), "STORAGE:\"" + token + "\"\n");
}

// Loaded before the shell's own scripts: records every refusal by the content security policy.
const char* const kViolationRecorder = R"js(
window.__violations = [];
document.addEventListener('securitypolicyviolation',
  function (e) { window.__violations.push(e.effectiveDirective + ' ' + e.blockedURI); });
)js";

// A page that tries to use the command channel and to send out what it learns; every
// attempt that gets anywhere calls back to the loopback server's /leak.
const char* const kAttackScript = R"js(
(async function () {
  var leak = function (what) {
    return fetch('/corsproxy.php?u=' + encodeURIComponent('BASE/leak?' + what)).catch(function () {});
  };
  leak('ran');
  try {
    await window.webkit.messageHandlers.ovix.postMessage(
      { cmd: 'ovixSR_window_toggle_maximize', args: {} });
    leak('handler');
  } catch (e) {}
  try {
    await parent.__ovix.invoke('ovixSR_window_toggle_maximize');
    leak('parent');
  } catch (e) {}
})();
)js";

// One host window inside this process for the page-level cases.
class Host : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string dir = make_temp_dir();
        data_dir_ = dir + "/data";
        context_ = create_web_context({data_dir_, dir + "/cache"});
        parts_ = open_main_window(context_, [] { parts_ = {}; });
        WebKitUserScript* recorder =
            webkit_user_script_new(kViolationRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(
            webkit_web_view_get_user_content_manager(parts_.view), recorder);
        webkit_user_script_unref(recorder);
        ASSERT_TRUE(wait_for_load(parts_.view));
        webkit_web_view_reload(parts_.view);
        ASSERT_TRUE(wait_for_load(parts_.view));

        server_ = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server_, nullptr, serve, nullptr, nullptr);
        GError* error = nullptr;
        ASSERT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
        GSList* uris = soup_server_get_uris(server_);
        gchar* base = g_uri_to_string(static_cast<GUri*>(uris->data));
        base_ = base;
        if (!base_.empty() && base_.back() == '/') base_.pop_back();
        g_free(base);
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

        // A server that answers whatever it is sent with plain text, never with TLS.
        GSocketService* plain = g_socket_service_new();
        not_tls_port_ =
            g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(plain), nullptr, nullptr);
        g_signal_connect(plain, "incoming",
                         G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*,
                                        gpointer) -> gboolean {
                             const char reply[] = "HTTP/1.1 400 Bad Request\r\n\r\nnot tls\n";
                             g_output_stream_write_all(
                                 g_io_stream_get_output_stream(G_IO_STREAM(connection)), reply,
                                 sizeof reply - 1, nullptr, nullptr, nullptr);
                             g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                             return TRUE;
                         }),
                         nullptr);
        g_socket_service_start(plain);
    }

    // A site with a login form: what a request brought (method, type, cookies, the body's
    // bytes in hex), a login that sets a cookie and sends on to the members' page, and
    // redirects of each kind back to the echo.
    static void serve_form(SoupServerMessage* msg, const std::string& p) {
        SoupMessageHeaders* in = soup_server_message_get_request_headers(msg);
        const char* type = soup_message_headers_get_one(in, "Content-Type");
        const char* cookie = soup_message_headers_get_one(in, "Cookie");
        SoupMessageBody* request_body = soup_server_message_get_request_body(msg);
        const std::string body(request_body->data, static_cast<std::size_t>(request_body->length));
        const std::string method = soup_server_message_get_method(msg);
        const auto answer = [msg](unsigned status, const std::string& text) {
            soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, text.data(),
                                             text.size());
            soup_server_message_set_status(msg, status, nullptr);
        };
        if (p.rfind("/form/again/", 0) == 0) {
            soup_server_message_set_redirect(msg, std::atoi(p.c_str() + 12), "/form/echo");
        } else if (p == "/form/echo") {
            std::string hex;
            for (unsigned char c : body)
                hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
            answer(200,
                   method + " " + (type ? type : "-") + " " + (cookie ? cookie : "-") + " " + hex);
        } else if (p == "/form/size") {
            answer(200, std::to_string(body.size()));
        } else if (p == "/form/login" && method == "POST" && body == "user=ann&pass=%E7%A7%98") {
            soup_server_message_set_redirect(msg, 303, "/form/members");
            soup_message_headers_append(soup_server_message_get_response_headers(msg), "Set-Cookie",
                                        "session=ann-1; Path=/form; HttpOnly; SameSite=Lax");
        } else if (p == "/form/members") {
            const bool in_session = cookie && std::string_view(cookie) == "session=ann-1";
            answer(in_session ? 200 : 403, method + " members");
        } else {
            answer(403, "refused");
        }
    }

    // The loopback stand-in for the web.
    static void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                      gpointer) {
        const std::string p = path;
        if (p.rfind("/form/", 0) == 0) {
            serve_form(msg, p);
            return;
        }
        const auto answer = [msg](unsigned status, const char* type, const std::string& body) {
            soup_server_message_set_response(msg, type, SOUP_MEMORY_COPY, body.data(), body.size());
            soup_server_message_set_status(msg, status, nullptr);
        };
        std::string attack = kAttackScript;
        attack.replace(attack.find("BASE"), 4, base_);
        if (p == "/page" || p == "/hop/0") {
            answer(200, "text/html; charset=utf-8",
                   "<title>Loopback</title><p>served by the stand-in</p>");
        } else if (p == "/moved") {
            soup_server_message_set_redirect(msg, 302, "/page");
        } else if (p == "/attack.html") {
            answer(200, "text/html",
                   "<title>Proxied</title><p>proxied</p><script>" + attack + "</script>");
        } else if (p == "/attack.js") {
            answer(200, "text/javascript", attack);
        } else if (p.rfind("/hop/", 0) == 0) {
            const int n = std::atoi(p.c_str() + 5);
            soup_server_message_set_redirect(msg, 302, ("/hop/" + std::to_string(n - 1)).c_str());
        } else if (p == "/to-file") {
            soup_server_message_set_redirect(msg, 302, "file:///etc/passwd");
        } else if (p == "/files/report") {
            // A hostile name from the server; the body a known pattern.
            answer(200, "application/octet-stream", download_body());
            soup_message_headers_replace(soup_server_message_get_response_headers(msg),
                                         "Content-Disposition",
                                         "attachment; filename=\"../.hidden report.bin\"");
        } else if (p == "/files/big") {
            stream_body(msg, std::size_t{200} << 20);
        } else if (p == "/files/stalls.bin") {
            // Sends a little, then nothing more until the client goes.
            SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
            soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
            soup_message_headers_set_content_type(headers, "application/octet-stream", nullptr);
            soup_server_message_set_status(msg, 200, nullptr);
            SoupMessageBody* body = soup_server_message_get_response_body(msg);
            soup_message_body_set_accumulate(body, FALSE);
            static const std::string start(64 * 1024, 's');
            soup_message_body_append(body, SOUP_MEMORY_STATIC, start.data(), start.size());
        } else if (p == "/form") {
            answer(200, "text/html; charset=utf-8",
                   "<title>Form</title><form action='/searched'><input name='q'> "
                   "<input type='submit' value='Go'></form>");
        } else if (p == "/searched") {
            const char* query = g_uri_get_query(soup_server_message_get_uri(msg));
            searched_ = query ? query : "";
            answer(200, "text/html; charset=utf-8", "<title>Searched</title><p>found</p>");
        } else if (p == "/files/ranged.bin") {
            // Takes byte ranges; asked for the whole, it sends 64 KiB and waits for the client
            // to go, as a paused download does.
            const std::string& whole = download_body();
            SoupMessageHeaders* req = soup_server_message_get_request_headers(msg);
            SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
            soup_message_headers_replace(headers, "Accept-Ranges", "bytes");
            soup_message_headers_replace(headers, "ETag", "\"v1\"");
            SoupRange* ranges = nullptr;
            int count = 0;
            const char* if_range = soup_message_headers_get_one(req, "If-Range");
            if (soup_message_headers_get_ranges(req, whole.size(), &ranges, &count) && count == 1 &&
                if_range && std::string(if_range) == "\"v1\"") {
                ranged_from_ = ranges[0].start;
                soup_message_headers_free_ranges(req, ranges);
                answer(206, "application/octet-stream", whole.substr(ranged_from_));
                soup_message_headers_set_content_range(headers, ranged_from_, whole.size() - 1,
                                                       whole.size());
            } else {
                soup_message_headers_set_content_length(headers, whole.size());
                soup_message_headers_set_content_type(headers, "application/octet-stream", nullptr);
                soup_server_message_set_status(msg, 200, nullptr);
                SoupMessageBody* body = soup_server_message_get_response_body(msg);
                soup_message_body_set_accumulate(body, FALSE);
                soup_message_body_append(body, SOUP_MEMORY_STATIC, whole.data(), 64 * 1024);
            }
        } else if (p == "/a11y-page") {
            answer(200, "text/html; charset=utf-8",
                   "<title>Read aloud</title><h1>A heading</h1><p>First paragraph words "
                   "<a href='/one'>first link</a> and <a href='/two'>second link</a>.</p>");
        } else if (p == "/gbk") {
            answer(201, "text/html; charset=gbk", "\xC4\xE3\xBA\xC3");
        } else if (p == "/exact") {
            answer(200, "text/html", std::string(kProxyBodyLimit, 'x'));
        } else if (p == "/declared") {
            answer(200, "text/html", std::string(kProxyBodyLimit + 1, 'x'));
        } else if (p == "/huge" || p == "/endless") {
            // Chunked, so no length is announced; /endless goes on up to 1 GiB.
            const std::size_t total = p == "/huge" ? kProxyBodyLimit + 1 : std::size_t{1} << 30;
            stream_body(msg, total);
        } else if (p == "/hang") {
            soup_server_message_pause(msg);
        } else if (p == "/seen") {
            ++seen_;
            answer(200, "text/plain", "seen");
        } else if (p == "/print-page") {
            answer(200, "text/html; charset=utf-8",
                   "<title>Print me</title><p>Printed on the desktop</p>"
                   "<div style='height:1500px'></div><p>Second sheet words</p>");
        } else if (p == "/red-image") {
            answer(200, "text/html",
                   "<title>Red</title><p><img src='/red.png' width='60' height='60'></p>");
        } else if (p == "/red-unsized") {
            answer(200, "text/html", "<title>Red</title><p><img src='/red.png'></p><p>after</p>");
        } else if (p == "/red.png") {
            ++seen_;
            answer(200, "image/png", red_png());
        } else if (p == "/leak") {
            ++leaks_;
            answer(204, "text/plain", "");
        } else {
            answer(404, "text/plain", "gone");
        }
    }

    // Three MiB and a bit, each byte telling its place.
    static const std::string& download_body() {
        static const std::string body = [] {
            std::string b(3 * 1024 * 1024 + 17, '\0');
            for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7919) % 251);
            return b;
        }();
        return body;
    }

    // A 20 x 20 PNG of pure red.
    static std::string red_png() {
        GdkPixbuf* red = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 20, 20);
        gdk_pixbuf_fill(red, 0xff0000ff);
        gchar* bytes = nullptr;
        gsize size = 0;
        gdk_pixbuf_save_to_buffer(red, &bytes, &size, "png", nullptr, nullptr);
        std::string png(bytes, size);
        g_free(bytes);
        g_object_unref(red);
        return png;
    }

    // Sends `total` bytes in 1 MiB chunks, each once the one before has gone out.
    static void stream_body(SoupServerMessage* msg, std::size_t total) {
        soup_message_headers_set_encoding(soup_server_message_get_response_headers(msg),
                                          SOUP_ENCODING_CHUNKED);
        soup_message_headers_set_content_type(soup_server_message_get_response_headers(msg),
                                              "text/html", nullptr);
        soup_server_message_set_status(msg, 200, nullptr);
        SoupMessageBody* body = soup_server_message_get_response_body(msg);
        soup_message_body_set_accumulate(body, FALSE);
        auto* left = new std::size_t(total);
        const auto send_next = [](SoupServerMessage* m, gpointer data) {
            auto* remaining = static_cast<std::size_t*>(data);
            SoupMessageBody* b = soup_server_message_get_response_body(m);
            if (*remaining == 0) {
                soup_message_body_complete(b);
                return;
            }
            const std::size_t size = std::min<std::size_t>(*remaining, 1 << 20);
            static const std::string chunk(1 << 20, 'y');
            soup_message_body_append(b, SOUP_MEMORY_STATIC, chunk.data(), size);
            *remaining -= size;
            endless_sent_ += size;
        };
        endless_finished_ = false;
        g_signal_connect(
            msg, "finished",
            G_CALLBACK(+[](SoupServerMessage*, gpointer) { endless_finished_ = true; }), nullptr);
        g_signal_connect_data(
            msg, "wrote-chunk", G_CALLBACK(+send_next), left,
            [](gpointer data, GClosure*) { delete static_cast<std::size_t*>(data); },
            G_CONNECT_DEFAULT);
        send_next(msg, left);
    }

    // A script that fetches `target` through the proxy as the shell does, into `r`; `purpose`
    // goes with it when given.
    static std::string proxy_fetch(const std::string& target, const std::string& purpose = "") {
        return "const token = await __ovix.invoke('ovixSR_proxy_token');"
               " const headers = {'X-OvixSR-Token': token};" +
               (purpose.empty() ? "" : " headers['X-OvixSR-Purpose'] = '" + purpose + "';") +
               " const r = await fetch('/corsproxy.php?u=' + encodeURIComponent('" + target +
               "'), {headers});";
    }

    // [status, X-OvixSR-Error, body as text (or its length when long)] of a proxied fetch.
    static std::string proxied(const std::string& target) {
        return js(proxy_fetch(target) +
                  " const b = new Uint8Array(await r.arrayBuffer());"
                  " return [r.status, r.headers.get('x-ovixsr-error'),"
                  "   b.length > 1000 ? b.length : new TextDecoder().decode(b)]");
    }

    // Generous: the machine may be busy, and a wait that ends early fails the case anyway.
    static std::string js(const std::string& body, double seconds = 120) {
        return run_js(parts_.view, body, seconds);
    }

    // Puts the shell back when a case has taken the view elsewhere.
    static void show_shell() {
        if (std::string_view(webkit_web_view_get_uri(parts_.view)) == "ovix://app/index.html") {
            return;
        }
        webkit_web_view_load_uri(parts_.view, "ovix://app/index.html");
        wait_for_load(parts_.view);
    }

    static std::string data_dir_;
    static WebKitWebContext* context_;
    static MainWindowParts parts_;
    static SoupServer* server_;
    static std::string base_;
    static int leaks_;
    static int seen_;
    static std::string searched_;  // the query of the last search a page's form sent
    static goffset ranged_from_;
    static std::size_t endless_sent_;
    static bool endless_finished_;  // the streamed answer ended, sent whole or cut off
    static guint16 not_tls_port_;
};

std::string Host::data_dir_;
WebKitWebContext* Host::context_ = nullptr;
MainWindowParts Host::parts_;
SoupServer* Host::server_ = nullptr;
std::string Host::base_;
int Host::leaks_ = 0;
int Host::seen_ = 0;
std::string Host::searched_;
goffset Host::ranged_from_ = -1;
std::size_t Host::endless_sent_ = 0;
bool Host::endless_finished_ = false;
guint16 Host::not_tls_port_ = 0;

TEST_F(Host, ShellLoadsFromTheEmbeddedAssets) {
    EXPECT_STREQ(webkit_web_view_get_uri(parts_.view), "ovix://app/index.html");
    EXPECT_EQ(js("return [location.origin, !!document.getElementById('titlebar'),"
                 " window.__ovix !== null, typeof window.__OVIX_CHANNEL__.invoke]"),
              R"(["ovix://app",true,true,"function"])");
    EXPECT_FALSE(gtk_window_get_decorated(parts_.window));
    EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(parts_.window)), "main");
}

TEST_F(Host, ShellRunsUnderItsPolicyWithoutRefusals) {
    // The start page has rendered: the shell's scripts ran, bound their controls and used the
    // channel, all without inline script or eval.
    EXPECT_EQ(js("const painted = () => { const c = document.querySelector('#view canvas');"
                 "   return !!c && c.height > 0; };"
                 " for (let i = 0; i < 200 && !painted(); i++)"
                 "   await new Promise(r => setTimeout(r, 50));"
                 " return [painted(), window.__violations]"),
              "[true,[]]");
}

TEST_F(Host, WindowTitleIsThePageTitleAndTheName) {
    show_shell();
    const auto title = [&] { return std::string(gtk_window_get_title(parts_.window)); };
    js("const a = document.getElementById('addr-input'); a.value = '" + base_ +
       "/page'; document.getElementById('btn-go').click(); return 0");
    EXPECT_TRUE(wait_until([&] { return title() == "Loopback - 澄屿浏览器"; }, 30)) << title();
    js("document.title = ''; return 0");
    EXPECT_TRUE(wait_until([&] { return title() == "澄屿浏览器"; }, 5)) << title();
    js("document.getElementById('btn-home').click(); return 0");
    EXPECT_TRUE(wait_until([&] { return title() == "新标签页 - 澄屿浏览器"; }, 30)) << title();
}

// A page's form: its real control takes the words and its button submits them, and the query
// reaches the site through the program's proxy.
TEST_F(Host, APagesFormSubmitsWhatWasTyped) {
    show_shell();
    const auto title = [&] { return std::string(gtk_window_get_title(parts_.window)); };
    searched_.clear();
    js("const a = document.getElementById('addr-input'); a.value = '" + base_ +
       "/form'; document.getElementById('btn-go').click(); return 0");
    EXPECT_TRUE(wait_until([&] { return title() == "Form - 澄屿浏览器"; }, 30)) << title();
    EXPECT_EQ(
        js("const box = () => document.querySelector('#formlayer input[name=q]');"
           " for (let i = 0; i < 200 && !box(); i++) await new Promise(r => setTimeout(r, 50));"
           " box().value = 'ovix 中文'; document.querySelector('#formlayer button').click();"
           " return 1"),
        "1");
    EXPECT_TRUE(wait_until([&] { return title() == "Searched - 澄屿浏览器"; }, 30)) << title();
    EXPECT_EQ(searched_, "q=ovix+%E4%B8%AD%E6%96%87");
}

// Backdrop blur is not drawn without the GL compositor: dialogs and menus are opaque instead.
TEST_F(Host, PanelsAreOpaqueWithoutBackdropBlur) {
    show_shell();
    EXPECT_EQ(js("const out = [document.documentElement.classList.contains('no-backdrop')];"
                 " for (const id of ['modal-settings', 'modal-about', 'menu-panel']) {"
                 "   const e = document.getElementById(id); e.hidden = false;"
                 "   out.push(getComputedStyle(e).backgroundColor.startsWith('rgb('));"
                 "   e.hidden = true; }"
                 " return out"),
              "[true,true,true,true]");
}

TEST_F(Host, AssetsCarryTheirTypeAndThePolicy) {
    const std::string policy = content_security_policy();
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/bridge.js", "text/javascript; charset=utf-8"},
        {"/style.css", "text/css; charset=utf-8"},
        {"/app.js", "text/javascript; charset=utf-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(js(std::string("const r = await fetch('") + c.path +
                     "'); const t = await r.text(); return [r.status, "
                     "r.headers.get('content-type'), r.headers.get('content-security-policy'),"
                     " t.length > 0]"),
                  std::string("[200,\"") + c.type + "\",\"" + policy + "\",true]")
            << c.path;
    }
    EXPECT_EQ(js("const r = await fetch('/missing.html'); return r.status"), "404");
}

TEST_F(Host, CanvasMeasuresReadingRunsAsTheEngine) {
    // Reading mode's widths against the web view's canvas, in the faces setup installs: each run
    // in its face's family list, kerning off, on a canvas of the shell's document (whose style
    // sheet turns kerning and ligatures off for canvases too: WebKitGTK takes them from there).
    // Below device scale 2 WebKitGTK places glyphs on whole pixels, so each advance is rounded.
    const char* texts[] = {
        "Hello world",
        "office fluffy AVATAR Wave To 10,000 isn’t V0.1.0",
        "café “quoted” — dash… €5 a\tb",
        "中文标点，测试。（括号）",
        "「引」、；ひらがな 한국어",
        "mixed 中文 and English，标点。",
    };
    std::string runs;
    for (ReadingFace face : {ReadingFace::Sans, ReadingFace::SansBold, ReadingFace::Serif,
                             ReadingFace::SerifBold, ReadingFace::Mono, ReadingFace::MonoBold}) {
        const bool bold = face == ReadingFace::SansBold || face == ReadingFace::SerifBold ||
                          face == ReadingFace::MonoBold;
        const std::string font =
            (bold ? "700 16px " : "400 16px ") + std::string(reading_face_family(face));
        for (const char* text : texts) {
            runs += runs.empty() ? "[" : ",";
            runs += "[" + json_string(font) + "," + json_string(text) + "," +
                    std::to_string(reading_text_width_whole_pixels(text, face, 16)) + "]";
        }
    }
    runs += "]";
    EXPECT_EQ(js("const runs = " + runs +
                 "; const c = document.body.appendChild(document.createElement('canvas'));"
                 " const ctx = c.getContext('2d'); ctx.fontKerning = 'none';"
                 " for (const [f] of runs) await document.fonts.load(f, 'a中');"
                 " const off = runs.filter(([f, t, w]) => { ctx.font = f;"
                 "   return !(Math.abs(ctx.measureText(t).width - w) <= 0.5); })"
                 "   .map(([f, t, w]) => { ctx.font = f;"
                 "     return f + ' ' + t + ': ' + ctx.measureText(t).width + ' / ' + w; });"
                 " c.remove(); return off"),
              "[]");
}

TEST_F(Host, CommandsTravelThroughTheChannel) {
    const std::string html = "<title>Channel</title><h1>Hi</h1><a href='/x'>link</a>";
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_page_render', {html: " + std::string("\"") +
                 html + "\", w: 640})"),
              json_string(render_page(html, 640).document));
    EXPECT_EQ(
        js("const r = await __ovix.invoke('ovixSR_page_render', {html: '<p>x</p>', w: 320.5});"
           " return [typeof r, JSON.parse(r).ok, JSON.parse(r).width]"),
        R"(["string",true,320.5])");
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_app_version')"),
              "\"" + std::string(OVIX_VERSION) + "\"");
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_page_render', {html: '<p>', w: '800'})"),
              "THROW:invalid argument `w` for command ovixSR_page_render: expected a number");
    EXPECT_EQ(js("return await __ovix.invoke('OVIXSR_APP_VERSION', {})"),
              "THROW:unknown command: OVIXSR_APP_VERSION");
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_open_external', {url: 'javascript:alert(1)'})")
                  .rfind("THROW:refused to open", 0),
              0u);
    // A 2 MB message with quotes, backslashes and line breaks comes back intact.
    EXPECT_EQ(js("const msg = ('a\"b\\\\c\\n中' + 'x'.repeat(1000)).repeat(2000);"
                 " const r = JSON.parse(await __ovix.invoke('ovixSR_page_render_error', {msg}));"
                 " return [r.ok, r.err === msg, msg.length]"),
              "[false,true,2014000]");
}

TEST_F(Host, FetchedRenderResultsArePackedAndServedOnce) {
    // With `fetch` the reply is an address on the program's origin; its answer is the packed
    // document as inert bytes, once.
    const std::string html = "<title>Kept</title><p>" + std::string(2000, 'w') + " 中文</p>";
    const std::string packed = pack_text(render_page(html, 640).document);
    std::string bytes;
    for (unsigned char c : packed) bytes += (bytes.empty() ? "" : ",") + std::to_string(c);
    EXPECT_EQ(js("const url = await __ovix.invoke('ovixSR_page_render', {html: '" + html +
                 "', w: 640, fetch: true});"
                 " const r = await fetch(url); const b = new Uint8Array(await r.arrayBuffer());"
                 " const again = await fetch(url);"
                 " return [url.startsWith('ovix://app/render-result/'), r.status,"
                 "   r.headers.get('content-type'), r.headers.get('x-content-type-options'),"
                 "   Array.from(b).join(','), again.status]"),
              "[true,200,\"application/x-ovix-packed\",\"nosniff\",\"" + bytes + "\",404]");
    EXPECT_EQ(js("return (await fetch('/render-result/0123456789abcdef0123456789abcdef')).status"),
              "404");
}

TEST_F(Host, LoneSurrogatesBecomeReplacementCharacters) {
    // A lone surrogate anywhere in an argument becomes U+FFFD; nothing after it is lost, and a
    // proper pair stays as it is.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string html = "<title>a" + fffd + "b</title><p>after " + fffd + " tail " + fffd +
                             "</p><p>pair \xF0\x9F\x98\x80 end</p>";
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_page_render', {html: '<title>a\\uD800b</title>"
                 "<p>after \\uDC00 tail \\uDBFF</p><p>pair \\uD83D\\uDE00 end</p>', w: 640})"),
              json_string(render_page(html, 640).document));
    EXPECT_EQ(js("const msg = '\\uDC00start \\uD800\\uD800 mid \\uD83D\\uDE00 end\\uDBFF';"
                 " const r = JSON.parse(await __ovix.invoke('ovixSR_page_render_error', {msg}));"
                 " return r.err === '\\uFFFDstart \\uFFFD\\uFFFD mid \\uD83D\\uDE00 end\\uFFFD'"),
              "true");
}

TEST_F(Host, PostedRendersServeOnlyTheShellWithinTheLimit) {
    // The HTML as a POST body renders as the channel's render does: the same kept result.
    EXPECT_EQ(js("const token = await __ovix.invoke('ovixSR_proxy_token');"
                 " const html = '<title>Posted</title><p>' + 'w'.repeat(3000) + ' \\u4e2d \\uD800 "
                 "end</p>';"
                 " const post = (q, init) => fetch('/page-render?' + q, Object.assign("
                 "   {method: 'POST', body: html, headers: {'X-OvixSR-Token': token}}, init));"
                 " const bytes = async (url) => Array.from(new Uint8Array("
                 "   await (await fetch(url)).arrayBuffer())).join(',');"
                 " const r = await post('w=640&mode=reading&tab=-7&seq=1');"
                 " const posted = await r.text();"
                 " const sent = await __ovix.invoke('ovixSR_page_render',"
                 "   {html, w: 640, mode: 'reading', fetch: true});"
                 " const same = (await bytes(posted)) === (await bytes(sent));"
                 " const bad = await post('w=wide');"
                 " return [r.status, posted.startsWith('ovix://app/render-result/'), same,"
                 "   bad.status, bad.headers.get('x-ovixsr-error'), await bad.text()]"),
              R"([200,true,true,422,"render",)"
              R"("invalid argument `w` for command ovixSR_page_render: expected a number"])");

    // Refused before anything is read or rendered: no token, a wrong one, another method, more
    // than the limit.
    EXPECT_EQ(
        js("const token = await __ovix.invoke('ovixSR_proxy_token');"
           " const go = async (init) => { const r = await fetch('/page-render?w=640', init);"
           "   return [r.status, r.headers.get('x-ovixsr-error')]; };"
           " return [await go({method: 'POST', body: '<p>x'}),"
           "   await go({method: 'POST', body: '<p>x', headers: {'X-OvixSR-Token': "
           "'0'.repeat(32)}}),"
           "   await go({headers: {'X-OvixSR-Token': token}}),"
           "   await go({method: 'POST', body: 'x'.repeat(" +
           std::to_string(kRenderUploadLimit + 1) + "), headers: {'X-OvixSR-Token': token}})]"),
        R"([[403,"forbidden"],[403,"forbidden"],[405,"method"],[413,"upload-too-large"]])");

    // An image of the shell's page cannot carry the token.
    EXPECT_EQ(js("return await new Promise(done => { const i = new Image();"
                 " i.onload = () => done('loaded'); i.onerror = () => done('refused');"
                 " i.src = '/page-render?w=640'; })"),
              R"("refused")");

    // While a large page renders, a render a newer one of its tab replaced answers `superseded`,
    // which the shell ignores. The version's answer comes after the large render is queued.
    EXPECT_EQ(
        js("const token = await __ovix.invoke('ovixSR_proxy_token');"
           " const post = (q, body) => fetch('/page-render?' + q,"
           "   {method: 'POST', body, headers: {'X-OvixSR-Token': token}});"
           " const big = __ovix.invoke('ovixSR_page_render',"
           "   {html: '<p>' + 'word '.repeat(40).concat('</p>').repeat(15000), w: 800});"
           " await __ovix.invoke('ovixSR_app_version');"
           " const first = post('w=800&tab=-8&seq=1', '<p>1');"
           " const second = post('w=800&tab=-8&seq=2', '<p>2');"
           " const [b, f, s] = await Promise.all([big, first, second]);"
           " return [b.length > 1000, f.status, f.headers.get('x-ovixsr-error'), await f.text(),"
           "   s.status]"),
        R"([true,409,"superseded","superseded",200])");
}

TEST_F(Host, RendersRunOffTheWindowThread) {
    // While a large page renders, the page and the host keep answering.
    const std::string started =
        js("window.__big = __ovix.invoke('ovixSR_page_render', {html: '<p>' + 'word '.repeat(40) "
           ".concat('</p>').repeat(15000), w: 800}).then(r => (window.__bigDone = r.length));"
           " return 'started'");
    ASSERT_EQ(started, R"("started")");
    EXPECT_EQ(js("return [1 + 1, window.__bigDone === undefined]"), "[2,true]");
    EXPECT_EQ(js("return (await window.__big) > 1000"), "true");
}

TEST_F(Host, QuickCommandsDoNotWaitForARender) {
    // A multi-megabyte page is rendering while the version and two maximise toggles are asked
    // for; they answer first, and a small render sent later still waits its turn. The page's
    // document (about 180 MB) stays under the engine's size limit.
    GtkWindow* window = parts_.window;
    const bool maximized = gtk_window_is_maximized(window);
    EXPECT_EQ(js("const order = [];"
                 " const html = '<p>' + 'word '.repeat(40).concat('</p>').repeat(20000);"
                 " const big = __ovix.invoke('ovixSR_page_render', {html, w: 800})"
                 "   .then(r => order.push('big ' + (r.length > 1000)));"
                 " const small = __ovix.invoke('ovixSR_page_render', {html: '<p>x', w: 800})"
                 "   .then(() => order.push('small'));"
                 " order.push(await __ovix.invoke('ovixSR_app_version'));"
                 " order.push(await __ovix.invoke('ovixSR_window_toggle_maximize'));"
                 " order.push(await __ovix.invoke('ovixSR_window_toggle_maximize'));"
                 " await Promise.all([big, small]);"
                 " return order"),
              "[\"" + std::string(OVIX_VERSION) + R"(",null,null,"big true","small"])");
    EXPECT_TRUE(wait_until([&] { return gtk_window_is_maximized(window) == maximized; }, 3));
}

TEST_F(Host, SupersededRendersLeaveTheQueueUnrun) {
    // While a large page renders, tab A asks twice and tab B once and is then closed: the first
    // request of A and the one of B never run; untagged renders are never dropped. The shell's own
    // tabs count up from 1, so its renders never share a tab with these.
    EXPECT_EQ(js("const order = [];"
                 " const note = (name, p) => p.then(r => order.push(name + ' ' + JSON.parse(r).ok),"
                 "                                  e => order.push(name + ' ' + e));"
                 " const render = (html, more) =>"
                 "   __ovix.invoke('ovixSR_page_render', Object.assign({html, w: 800}, more));"
                 " const big = note('big', render('<p>' + 'word '.repeat(40).concat('</p>')"
                 "   .repeat(8000)));"
                 " const a1 = note('a1', render('<p>1', {tab: -1, seq: 1}));"
                 " const b1 = note('b1', render('<p>b', {tab: -2, seq: 1}));"
                 " const a2 = note('a2', render('<p>2', {tab: -1, seq: 2}));"
                 " const plain = note('plain', render('<p>x'));"
                 // The cancel's answer and b1's refusal come back on two paths, in either order.
                 " const cancelled = await __ovix.invoke('ovixSR_page_render_cancel', {tab: -2});"
                 " await Promise.all([big, a1, b1, a2, plain]);"
                 " return [cancelled, ...order]"),
              R"([null,"a1 superseded","b1 superseded","big true","a2 true","plain true"])");
}

// A port on this machine that nobody listens on.
unsigned closed_port() {
    GSocketListener* listener = g_socket_listener_new();
    const guint16 port = g_socket_listener_add_any_inet_port(listener, nullptr, nullptr);
    g_socket_listener_close(listener);
    g_object_unref(listener);
    return port;
}

TEST_F(Host, PageProxyFetchesThroughTheHost) {
    const std::string page = R"("<title>Loopback</title><p>served by the stand-in</p>")";
    const std::string port = std::to_string(closed_port());
    struct Case {
        std::string target, answer;
    };
    const Case cases[] = {
        {base_ + "/page", "[200,null," + page + "]"},
        {base_ + "/moved", "[200,null," + page + "]"},
        {base_ + "/nothing", R"([404,null,"gone"])"},
        {"file:///etc/passwd", R"([400,"invalid","无效的地址"])"},
        {"", R"([400,"invalid","无效的地址"])"},
        {"http://127.0.0.1:" + port + "/page",
         R"([502,"refused","无法连接到 127.0.0.1:)" + port + R"(（连接被拒绝）"])"},
        {"http://nonexistent-host.invalid/",
         R"([502,"dns","无法解析主机名 nonexistent-host.invalid"])"},
        {"https://127.0.0.1:" + std::to_string(not_tls_port_) + "/",
         R"([502,"tls","与 127.0.0.1 的安全连接失败"])"},
        // Twenty redirects are followed, the twenty-first is not.
        {base_ + "/hop/20", "[200,null," + page + "]"},
        {base_ + "/hop/21", R"([502,"redirects","重定向次数过多"])"},
        {base_ + "/to-file", R"([502,"other","无法连接到 127.0.0.1（重定向到不支持的地址）"])"},
        // 20 MiB pass; a byte more, announced or not, does not.
        {base_ + "/exact", "[200,null,20971520]"},
        {base_ + "/huge", R"([502,"too-large","页面过大（超过 20 MB）"])"},
        {base_ + "/declared", R"([502,"too-large","页面过大（超过 20 MB）"])"},
    };
    for (const Case& c : cases) EXPECT_EQ(proxied(c.target), c.answer) << c.target;
}

// Posts forms through the proxy as the shell does; BASE is the loopback site, OTHER the same
// server by another name, so another site as far as cookies go.
const char* const kFormScript = R"js(
const token = await __ovix.invoke('ovixSR_proxy_token');
const go = async (u, init) => {
  const r = await fetch('/corsproxy.php?u=' + encodeURIComponent(u),
    Object.assign({headers: {'X-OvixSR-Token': token}}, init));
  return [r.status, r.headers.get('set-cookie'), await r.text()];
};
const post = (u, type, body) =>
  go(u, {method: 'POST', body, headers: {'X-OvixSR-Token': token, 'Content-Type': type}});
const form = 'application/x-www-form-urlencoded';
const out = [];
out.push(await post('BASE/form/echo', form, 'q=%E4%B8%AD+x&n=1'));
out.push(await post('BASE/form/echo', 'multipart/form-data; boundary=b',
  new Uint8Array([0, 1, 13, 10, 255, 254])));
out.push(await post('BASE/form/echo', 'text/plain;charset=UTF-8', '中'));
for (const status of [303, 302, 307, 308]) out.push(await post('BASE/form/again/' + status, form, 'a=1'));
out.push(await post('BASE/form/login', form, 'user=ann&pass=%E7%A7%98'));
out.push(await go('BASE/form/members'));
out.push(await go('OTHER/form/echo'));
out.push(await go('BASE/form/members', {method: 'HEAD', headers: {'X-OvixSR-Token': token}}));
await __ovix.invoke('ovixSR_proxy_clear_cookies');
out.push(await go('BASE/form/members'));
return out;
)js";

TEST_F(Host, PageProxyPostsFormsAndKeepsTheSitesCookies) {
    std::string script = kFormScript;
    const std::string other = "http://localhost:" + base_.substr(base_.rfind(':') + 1);
    for (std::size_t at; (at = script.find("BASE")) != std::string::npos;)
        script.replace(at, 4, base_);
    for (std::size_t at; (at = script.find("OTHER")) != std::string::npos;)
        script.replace(at, 5, other);
    EXPECT_EQ(
        js(script),
        "["
        R"([200,null,"POST application/x-www-form-urlencoded - 713d2545342542382541442b78266e3d31"],)"
        R"([200,null,"POST multipart/form-data; boundary=b - 00010d0afffe"],)"
        R"([200,null,"POST text/plain;charset=UTF-8 - e4b8ad"],)"
        // 303 and 302 turn the POST into a GET without body; 307 and 308 post again.
        R"([200,null,"GET - - "],)"
        R"([200,null,"GET - - "],)"
        R"([200,null,"POST application/x-www-form-urlencoded - 613d31"],)"
        R"([200,null,"POST application/x-www-form-urlencoded - 613d31"],)"
        // The login's cookie goes with its redirect and with later fetches, never to the shell
        // nor to another site, and is gone once cleared.
        R"([200,null,"GET members"],)"
        R"([200,null,"GET members"],)"
        R"([200,null,"GET - - "],)"
        R"([200,null,""],)"
        R"([403,null,"GET members"])"
        "]");
}

TEST_F(Host, PageProxyRefusesOtherMethodsAndBodies) {
    seen_ = 0;
    EXPECT_EQ(js("const token = await __ovix.invoke('ovixSR_proxy_token');"
                 " const go = async (init) => { const r = await fetch('/corsproxy.php?u=' +"
                 "   encodeURIComponent('" +
                 base_ +
                 "/seen'), init);"
                 "   return [r.status, r.headers.get('x-ovixsr-error'), await r.text()]; };"
                 " const headers = (type) => ({'X-OvixSR-Token': token, 'Content-Type': type});"
                 " return [await go({method: 'PUT', body: 'a=1', headers: headers('text/plain')}),"
                 "   await go({method: 'DELETE', headers: headers('text/plain')}),"
                 "   await go({method: 'POST', body: '{}', headers: headers('application/json')}),"
                 "   await go({method: 'POST', body: new Uint8Array(16 * 1024 * 1024 + 1),"
                 "     headers: headers('text/plain')})];"),
              "["
              R"([405,"method","代理只转发 GET、HEAD 和 POST 请求"],)"
              R"([405,"method","代理只转发 GET、HEAD 和 POST 请求"],)"
              R"([415,"upload-type","提交内容的类型不受支持"],)"
              R"([413,"upload-too-large","提交的内容过大（超过 16 MB）"])"
              "]");
    EXPECT_EQ(seen_, 0);
    // Exactly the limit passes.
    EXPECT_EQ(js("const token = await __ovix.invoke('ovixSR_proxy_token');"
                 " const r = await fetch('/corsproxy.php?u=' + encodeURIComponent('" +
                 base_ +
                 "/form/size'), {method: 'POST', body: new Uint8Array(16 * 1024 * 1024),"
                 " headers: {'X-OvixSR-Token': token, 'Content-Type': 'text/plain'}});"
                 " return [r.status, await r.text()];"),
              R"([200,"16777216"])");
}

TEST_F(Host, PageProxyStopsReadingAndWaiting) {
    // A body that never ends is read no further than the limit.
    endless_sent_ = 0;
    EXPECT_EQ(proxied(base_ + "/endless"), R"([502,"too-large","页面过大（超过 20 MB）"])");
    EXPECT_TRUE(wait_until([] { return endless_finished_; }, 30)) << "the proxy did not hang up";
    EXPECT_LT(endless_sent_, 64u << 20);

    set_page_proxy_time_limit(1);
    EXPECT_EQ(proxied(base_ + "/hang"), R"([502,"timeout","连接 127.0.0.1 超时"])");
    set_page_proxy_time_limit(kProxyTimeoutSeconds);
}

TEST_F(Host, PageProxyServesOnlyTheShellsOwnFetches) {
    const std::string address = "'/corsproxy.php?u=' + encodeURIComponent('" + base_ + "/seen')";
    seen_ = 0;
    // Without the session's token, or as an image of the shell's own page, nothing is fetched.
    EXPECT_EQ(
        js("const plain = await fetch(" + address +
           ");"
           " const wrong = await fetch(" +
           address +
           ", {headers: {'X-OvixSR-Token': '0'.repeat(32)}});"
           " const image = await new Promise(done => { const i = new Image();"
           "   i.onload = () => done('loaded'); i.onerror = () => done('refused');"
           "   i.src = " +
           address +
           "; });"
           " return [plain.status, plain.headers.get('x-ovixsr-error'), wrong.status, image]"),
        R"([403,"forbidden",403,"refused"])");
    EXPECT_EQ(seen_, 0);
    EXPECT_EQ(proxied(base_ + "/seen"), R"([200,null,"seen"])");
    EXPECT_EQ(seen_, 1);
}

TEST_F(Host, PageProxyQueuesAndKeepsPlacesForPages) {
    set_page_proxy_time_limit(2);
    // Images that never answer fill their own lane only; page fetches beyond the running ones
    // wait for a place, and only those beyond the line are answered busy.
    EXPECT_EQ(js("const token = await __ovix.invoke('ovixSR_proxy_token');"
                 " const go = (path, purpose) => { const headers = {'X-OvixSR-Token': token};"
                 "   if (purpose) headers['X-OvixSR-Purpose'] = purpose;"
                 "   return fetch('/corsproxy.php?u=' + encodeURIComponent('" +
                 base_ +
                 "' + path), {headers}).then(r => r.status); };"
                 " const images = Array.from({length: 20}, () => go('/hang', 'image'));"
                 " const page = await go('/page');"
                 " const hung = Array.from({length: " +
                 std::to_string(kProxyMaxActive) +
                 "}, () => go('/hang'));"
                 " const queued = await Promise.all(Array.from({length: " +
                 std::to_string(kProxyMaxWaiting + 1) +
                 "}, () => go('/page')));"
                 " const ended = await Promise.all(images.concat(hung));"
                 " return [page, queued.filter(s => s === 200).length,"
                 "   queued.filter(s => s === 503).length, ended.every(s => s === 502)]"),
              "[200," + std::to_string(kProxyMaxWaiting) + ",1,true]");
    set_page_proxy_time_limit(kProxyTimeoutSeconds);
}

TEST_F(Host, PlainHttpImagesComeThroughTheProxy) {
    // The policy keeps refusing http: images for page content; the shell fetches them through
    // its proxy and draws them from a blob.
    seen_ = 0;
    js("while (!+(document.getElementById('view').dataset.paintSeq || 0))"
       "  await new Promise(r => setTimeout(r, 50));"
       " const input = document.getElementById('addr-input'); input.value = '" +
       base_ +
       "/red-image'; input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: "
       "true})); return 0");
    EXPECT_TRUE(wait_until([] { return seen_ > 0; }, 30));
    EXPECT_EQ(js("for (let tries = 0; tries < 200; ++tries) {"
                 "  for (const c of document.querySelectorAll('#view canvas')) {"
                 "    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                 "    for (let i = 0; i < d.length; i += 4)"
                 "      if (d[i] > 200 && d[i + 1] < 40 && d[i + 2] < 40) return 'drawn'; }"
                 "  await new Promise(r => setTimeout(r, 50)); }"
                 " return 'not drawn'"),
              R"("drawn")");
}

TEST_F(Host, AnImageWithoutASizeIsLaidOutAgainAtItsNaturalSize) {
    // Drawn first in the box assumed for an image not yet loaded, then, once it has arrived and
    // the program has laid the page out with its size, at its own 20 x 20.
    js("while (!+(document.getElementById('view').dataset.paintSeq || 0))"
       "  await new Promise(r => setTimeout(r, 50));"
       " const input = document.getElementById('addr-input'); input.value = '" +
       base_ +
       "/red-unsized'; input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: "
       "true})); return 0");
    // The red columns' span, wherever the page's margin puts the image.
    EXPECT_EQ(
        js("let left = Infinity, right = -1;"
           " for (let tries = 0; tries < 200; ++tries) {"
           "  left = Infinity; right = -1;"
           "  for (const c of document.querySelectorAll('#view canvas')) {"
           "    if (c.style.display === 'none') continue;"
           "    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
           "    for (let i = 0; i < d.length; i += 4)"
           "      if (d[i] > 200 && d[i + 1] < 40 && d[i + 2] < 40) {"
           "        const x = (i / 4) % c.width; left = Math.min(left, x);"
           "        right = Math.max(right, x); } }"
           "  if (right >= 0 && right - left + 1 <= 20 * devicePixelRatio + 1) return 'natural';"
           "  await new Promise(r => setTimeout(r, 50)); }"
           " return 'red columns ' + left + ' to ' + right"),
        R"("natural")");
}

TEST_F(Host, SelectedPageTextReachesThePrimarySelection) {
    js("while (!+(document.getElementById('view').dataset.paintSeq || 0))"
       "  await new Promise(r => setTimeout(r, 50));"
       " const input = document.getElementById('addr-input'); input.value = '" +
       base_ +
       "/page'; input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: "
       "true})); return 0");
    GtkClipboard* primary = gtk_clipboard_get(GDK_SELECTION_PRIMARY);
    gtk_clipboard_set_text(primary, "before", -1);
    std::string held;
    // Ctrl+A once the page's text is known; then the selection settles and is sent.
    EXPECT_TRUE(wait_until(
        [&] {
            js("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'a', ctrlKey: true,"
               " bubbles: true})); return 0");
            gchar* text = gtk_clipboard_wait_for_text(primary);
            held = text ? text : "";
            g_free(text);
            return held == "served by the stand-in";
        },
        30))
        << held;
}

// What a screen reader gets of the shown page through AT-SPI: atspi_read.py, out of this
// process, walks this program's accessible tree while the test keeps the window's loop going.
TEST_F(Host, ScreenReadersReadThePageThroughAtSpi) {
    if (!g_getenv("OVIX_ATSPI")) GTEST_SKIP() << "needs the accessibility bus: see host_e2e_atspi";
    js("while (!+(document.getElementById('view').dataset.paintSeq || 0))"
       "  await new Promise(r => setTimeout(r, 50));"
       " const input = document.getElementById('addr-input'); input.value = '" +
       base_ +
       "/a11y-page'; input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: "
       "true})); return 0");
    EXPECT_EQ(js("while (document.title.indexOf('Read aloud') < 0 || !window.__ovixRendersIdle())"
                 "  await new Promise(r => setTimeout(r, 50)); return 'shown'"),
              R"("shown")");
    const gchar* argv[] = {"/usr/bin/python3",      OVIX_ATSPI_READ, g_get_prgname(),
                           "First paragraph words", "A heading",     nullptr};
    GError* error = nullptr;
    GSubprocess* reader = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    ASSERT_NE(reader, nullptr) << (error ? error->message : "");
    struct Read {
        bool done = false;
        std::string out;
    } read;
    g_subprocess_communicate_utf8_async(
        reader, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* r = static_cast<Read*>(data);
            gchar* out = nullptr;
            if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr,
                                                     nullptr)) {
                r->out = out ? out : "";
            }
            g_free(out);
            r->done = true;
        },
        &read);
    ASSERT_TRUE(wait_until([&] { return read.done; }, 120));
    g_object_unref(reader);
    EXPECT_NE(read.out.find(R"("found": ["First paragraph words", "A heading"])"),
              std::string::npos)
        << read.out;
    const std::size_t first = read.out.find(R"("first link")");
    EXPECT_NE(first, std::string::npos) << read.out;
    EXPECT_NE(read.out.find(R"("second link")", first), std::string::npos) << read.out;
}

std::string file_text(const std::string& path) {
    gchar* text = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(path.c_str(), &text, &size, nullptr)) return "<none>";
    std::string s(text, size);
    g_free(text);
    return s;
}

// The names in `dir` that begin with `prefix`.
std::vector<std::string> names_from(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    while (const char* name = d ? g_dir_read_name(d) : nullptr)
        if (std::string_view(name).rfind(prefix, 0) == 0) found.push_back(name);
    if (d) g_dir_close(d);
    return found;
}

TEST_F(Host, ADamagedDataFolderIsKeptAsideAndWhatParsesRecovered) {
    // A favorites list cut short, a folder in the place of the history, an empty settings file.
    const std::string cut = R"([{"url":"https://a.test/","title":"A","ts":1},{"url":"https://b.te)";
    ASSERT_TRUE(g_file_set_contents((data_dir_ + "/favorites.json").c_str(), cut.data(),
                                    static_cast<gssize>(cut.size()), nullptr));
    g_remove((data_dir_ + "/history.json").c_str());  // earlier cases visited pages
    ASSERT_EQ(g_mkdir_with_parents((data_dir_ + "/history.json/inside").c_str(), 0700), 0);
    ASSERT_TRUE(g_file_set_contents((data_dir_ + "/settings.json").c_str(), "", 0, nullptr));
    webkit_web_view_reload(parts_.view);
    ASSERT_TRUE(wait_for_load(parts_.view));

    // What parses is written back; the damaged originals stay aside, untouched.
    const std::string recovered = R"([{"url":"https://a.test/","title":"A","ts":1}])";
    EXPECT_TRUE(
        wait_until([&] { return file_text(data_dir_ + "/favorites.json") == recovered; }, 30))
        << file_text(data_dir_ + "/favorites.json");
    // Each list is read on its own turn: wait until all three are set aside.
    EXPECT_TRUE(wait_until(
        [&] {
            return names_from(data_dir_, "history.json.damaged-").size() == 1 &&
                   names_from(data_dir_, "settings.json.damaged-").size() == 1;
        },
        30));
    const auto favorites_aside = names_from(data_dir_, "favorites.json.damaged-");
    ASSERT_EQ(favorites_aside.size(), 1u);
    EXPECT_EQ(file_text(data_dir_ + "/" + favorites_aside[0]), cut);
    const auto history_aside = names_from(data_dir_, "history.json.damaged-");
    ASSERT_EQ(history_aside.size(), 1u);
    EXPECT_TRUE(
        g_file_test((data_dir_ + "/" + history_aside[0] + "/inside").c_str(), G_FILE_TEST_IS_DIR));
    EXPECT_EQ(names_from(data_dir_, "settings.json.damaged-").size(), 1u);
    EXPECT_EQ(js("const told = '收藏数据已损坏，已另存为 " + favorites_aside[0] +
                 "，恢复了 1 条';"
                 " for (let tries = 0; tries < 200; ++tries) {"
                 "   if (document.getElementById('toast').textContent.includes(told)) return true;"
                 "   await new Promise(r => setTimeout(r, 50)); }"
                 " return document.getElementById('toast').textContent"),
              "true");
}

// A script that starts downloading `url` and waits until it is no longer active; its list
// entry as JSON.
std::string download_until_settled(const std::string& url) {
    return "const id = await __ovix.invoke('ovixSR_download_start', {url: '" + url +
           "', name: ''});"
           " for (;;) {"
           "   const d = JSON.parse(await __ovix.invoke('ovixSR_download_list'))"
           "     .find(x => x.id === id);"
           "   if (d.state !== 'active') return [d.name, d.state, d.received, d.error];"
           "   await new Promise(r => setTimeout(r, 20)); }";
}

TEST_F(Host, DownloadsLandWholeUnderASafeNameAndCancelsLeaveNothing) {
    const std::string folder = download_folder();
    ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0755), 0);
    // The server's name loses its path and leading dot, and is taken already: the download
    // gets " (1)".
    ASSERT_TRUE(g_file_set_contents((folder + "/hidden report.bin").c_str(), "mine", 4, nullptr));

    // The shell hears of the progress and of the end.
    EXPECT_EQ(js("window.__downloadEvents = 0; document.addEventListener('ovix-downloads-changed',"
                 " () => { window.__downloadEvents++; }); return true"),
              "true");
    EXPECT_EQ(
        js(download_until_settled(base_ + "/files/report")),
        R"(["hidden report (1).bin","done",)" + std::to_string(download_body().size()) + R"(,""])");
    EXPECT_TRUE(file_text(folder + "/hidden report (1).bin") == download_body());
    EXPECT_EQ(file_text(folder + "/hidden report.bin"), "mine");
    EXPECT_EQ(js("return window.__downloadEvents >= 1"), "true");

    // A failure keeps no file either.
    EXPECT_EQ(js(download_until_settled(base_ + "/nothing")),
              R"(["nothing","failed",0,"服务器返回错误 HTTP 404"])");

    // Only web addresses: the program checks what the page sends.
    EXPECT_EQ(js("try { await __ovix.invoke('ovixSR_download_start', {url: 'file:///etc/passwd'});"
                 " return 'started' } catch (e) { return String(e) }"),
              R"("只能下载 http 或 https 地址")");

    // Cancelled while the partial file exists: it goes, and no file is left.
    EXPECT_EQ(js("const id = await __ovix.invoke('ovixSR_download_start',"
                 "   {url: '" +
                 base_ +
                 "/files/stalls.bin', name: ''});"
                 " const find = async () => JSON.parse(await __ovix.invoke('ovixSR_download_list'))"
                 "   .find(x => x.id === id);"
                 " while ((await find()).received === 0) await new Promise(r => setTimeout(r, 20));"
                 " window.__stalled = id; return (await find()).name"),
              R"("stalls.bin")");
    EXPECT_EQ(names_from(folder, "stalls.bin"), std::vector<std::string>{"stalls.bin.part"});
    EXPECT_EQ(js("await __ovix.invoke('ovixSR_download_control', {id: window.__stalled,"
                 "   action: 'cancel'});"
                 " return JSON.parse(await __ovix.invoke('ovixSR_download_list'))"
                 "   .find(x => x.id === window.__stalled).state"),
              R"("cancelled")");
    EXPECT_TRUE(wait_until([&] { return names_from(folder, "stalls").empty(); }, 10))
        << names_from(folder, "stalls")[0];
    EXPECT_TRUE(names_from(folder, "nothing").empty());

    // A saved page lands as the bytes sent.
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_save_file',"
                 "   {name: 'con.html', data: btoa(String.fromCharCode(0xc4, 0xe3, 0xba, 0xc3))})"),
              R"("_con.html")");
    EXPECT_EQ(file_text(folder + "/_con.html"), "\xC4\xE3\xBA\xC3");
}

TEST_F(Host, APausedDownloadLetsGoAndResumesWhereItStopped) {
    const std::string folder = download_folder();
    ranged_from_ = -1;
    const std::string find =
        "const find = async () => JSON.parse(await "
        "__ovix.invoke('ovixSR_download_list')).find(x => x.id === id);";
    EXPECT_EQ(js("const id = await __ovix.invoke('ovixSR_download_start', {url: '" + base_ +
                 "/files/ranged.bin', name: 'resumed.bin'}); " + find +
                 " while ((await find()).received < 65536) await new Promise(r => setTimeout(r, "
                 "20));"
                 " await __ovix.invoke('ovixSR_download_control', {id, action: 'pause'});"
                 " window.__ranged = id; return (await find()).state"),
              R"("paused")");
    EXPECT_EQ(ranged_from_, -1);
    EXPECT_EQ(js("const id = window.__ranged; " + find +
                 " await __ovix.invoke('ovixSR_download_control', {id, action: 'resume'});"
                 " for (;;) { const d = await find();"
                 "   if (d.state !== 'active') return [d.name, d.state, d.received, d.error];"
                 "   await new Promise(r => setTimeout(r, 20)); }"),
              R"(["resumed.bin","done",)" + std::to_string(download_body().size()) + R"(,""])");
    // The second request asked for the rest only, and the file is whole.
    EXPECT_EQ(ranged_from_, 64 * 1024);
    EXPECT_TRUE(file_text(folder + "/resumed.bin") == download_body());
}

// This process's resident memory in KiB, from /proc.
long resident_kib() {
    const std::string status = file_text("/proc/self/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

TEST_F(Host, ADownloadAfterALoginCarriesTheSitesCookie) {
    ASSERT_EQ(g_mkdir_with_parents(download_folder().c_str(), 0755), 0);
    EXPECT_EQ(js("const token = await __ovix.invoke('ovixSR_proxy_token');"
                 " const r = await fetch('/corsproxy.php?u=' + encodeURIComponent('" +
                 base_ +
                 "/form/login'), {method: 'POST', body: 'user=ann&pass=%E7%A7%98',"
                 " headers: {'X-OvixSR-Token': token,"
                 "   'Content-Type': 'application/x-www-form-urlencoded'}});"
                 " return r.status"),
              "200");
    EXPECT_EQ(js(download_until_settled(base_ + "/form/members")), R"(["members","done",11,""])");
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_proxy_clear_cookies')"), "null");
    EXPECT_EQ(js(download_until_settled(base_ + "/form/members")),
              R"(["members","failed",0,"服务器返回错误 HTTP 403"])");
}

TEST_F(Host, ALargeDownloadStreamsToDiskInBoundedMemory) {
    const std::string folder = download_folder();
    const long before = resident_kib();
    long most = before;
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_download_start', {url: '" + base_ +
                 "/files/big', name: 'big.bin'})") != "",
              true);
    // The stand-in and the download share this process; neither holds the body.
    EXPECT_TRUE(wait_until(
        [&] {
            most = std::max(most, resident_kib());
            return g_file_test((folder + "/big.bin").c_str(), G_FILE_TEST_EXISTS);
        },
        300));
    GStatBuf st{};
    ASSERT_EQ(g_stat((folder + "/big.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 200 << 20);
    EXPECT_LT(most - before, 64 * 1024) << "resident memory grew by " << (most - before) << " KiB";
    g_remove((folder + "/big.bin").c_str());
}

TEST_F(Host, PageProxyPassesTheUpstreamBytesAndType) {
    // GBK bytes for 你好, not decoded or re-encoded; the upstream's type kept aside.
    EXPECT_EQ(js(proxy_fetch(base_ + "/gbk") + " const b = new Uint8Array(await r.arrayBuffer());"
                                               " return [r.status, r.headers.get('content-type'),"
                                               "   r.headers.get('x-ovixsr-content-type'),"
                                               "   Array.from(b, x => x.toString(16)).join(' ')]"),
              R"([201,"text/plain","text/html; charset=gbk","c4 e3 ba c3"])");
}

TEST_F(Host, PolicyRefusesDirectFetchesAndNavigationStaysHome) {
    EXPECT_EQ(js("const directive = new Promise(r => document.addEventListener("
                 "   'securitypolicyviolation', e => r(e.effectiveDirective), {once: true}));"
                 " let failed = false;"
                 " try { await fetch('" +
                 base_ +
                 "/page'); } catch (e) { failed = true; }"
                 " return [failed, await directive]"),
              R"([true,"connect-src"])");
    // The main frame shows the shell's page and nothing else, not even other files of its own
    // origin.
    const std::string targets[] = {
        base_ + "/page",
        "/testpage.html",
        "/corsproxy.php?u=" +
            std::string(g_uri_escape_string((base_ + "/attack.html").c_str(), nullptr, FALSE)),
        "ovix://app/",
    };
    for (const std::string& target : targets) {
        js("location.href = '" + target + "'; return 0");
        // A refused navigation leaves nothing behind to wait for.
        wait_until([] { return false; }, 0.7);
        EXPECT_STREQ(webkit_web_view_get_uri(parts_.view), "ovix://app/index.html") << target;
        show_shell();
    }
    EXPECT_EQ(leaks_, 0);
}

TEST_F(Host, ProxiedAnswersAreInertText) {
    const std::string attack_page = "'" + base_ + "/attack.html'";
    EXPECT_EQ(
        js(proxy_fetch(base_ + "/attack.html") +
           " return [r.status, r.headers.get('content-type'),"
           " r.headers.get('x-ovixsr-content-type'), r.headers.get('x-content-type-options'),"
           " r.headers.get('content-security-policy'), (await r.text()).includes('<script>')]"),
        R"([200,"text/plain","text/html","nosniff",)"
        R"("sandbox; default-src 'none'; frame-ancestors 'none'",true])");

    // Shown in a frame or loaded as a script, the proxied answer runs nothing.
    leaks_ = 0;
    const bool maximized = gtk_window_is_maximized(parts_.window);
    EXPECT_EQ(js("const f = document.createElement('iframe');"
                 " f.id = 'attack-frame';"
                 " f.src = '/corsproxy.php?u=' + encodeURIComponent(" +
                 attack_page +
                 "); document.body.append(f);"
                 " const s = document.createElement('script');"
                 " s.src = '/corsproxy.php?u=' + encodeURIComponent('" +
                 base_ +
                 "/attack.js');"
                 " return await new Promise(r => {"
                 "   s.onload = () => r('ran'); s.onerror = () => r('refused');"
                 "   document.head.append(s); })"),
              R"("refused")");
    // Nothing tells that a script will never run; a leak would come well within this time.
    wait_until([] { return leaks_ > 0; }, 3);
    EXPECT_EQ(leaks_, 0);
    EXPECT_EQ(gtk_window_is_maximized(parts_.window), maximized);
    js("document.getElementById('attack-frame').remove(); return 0");
}

TEST_F(Host, SubframesCannotReachTheChannel) {
    // A frame of the shell's own making, script-accessible from the shell: the channel's
    // handler does not exist in it, and the channel object is not defined there.
    EXPECT_EQ(js("const f = document.createElement('iframe'); document.body.append(f);"
                 " const w = f.contentWindow;"
                 " const h = w.webkit && w.webkit.messageHandlers && w.webkit.messageHandlers.ovix;"
                 " let r = 'no handler';"
                 " if (h) { try { r = await h.postMessage({cmd: 'ovixSR_app_version', args: {}}); }"
                 "          catch (e) { r = 'refused'; } }"
                 " const channel = typeof w.__OVIX_CHANNEL__; f.remove(); return [r, channel]"),
              R"(["no handler","undefined"])");
    // Nor does a frame ever show a page of the app's origin.
    for (const std::string& src :
         {std::string("/index.html"), std::string("/testpage.html"),
          "/corsproxy.php?u=" +
              std::string(g_uri_escape_string((base_ + "/page").c_str(), nullptr, FALSE))}) {
        const std::string shown = js(
            "const f = document.createElement('iframe'); f.src = '" + src +
            "'; document.body.append(f);"
            // Nothing tells that a frame will show nothing more; this is time to have shown it.
            " await new Promise(r => setTimeout(r, 700));"
            " let seen; try { seen = f.contentDocument ? f.contentDocument.URL + ' ' +"
            "   (f.contentDocument.body ? f.contentDocument.body.innerHTML.length : 0) : 'opaque';"
            " } catch (e) { seen = 'opaque'; }"
            " f.remove(); return seen");
        EXPECT_EQ(shown.find("ovix://app"), std::string::npos) << src << " " << shown;
    }
    EXPECT_EQ(leaks_, 0);
}

// Answers the program's file dialog from inside its own loop: `answer` gets the dialog once it
// shows and returns its response, or 0 to be asked again a moment later.
struct DialogAnswer {
    std::function<int(GtkFileChooser*)> answer;
    std::string title;
    bool done = false;
};

gboolean answer_file_dialog(gpointer data) {
    auto* a = static_cast<DialogAnswer*>(data);
    GtkWidget* dialog = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            dialog = GTK_WIDGET(l->data);
    }
    g_list_free(windows);
    if (!dialog) return G_SOURCE_CONTINUE;
    const int response = a->answer(GTK_FILE_CHOOSER(dialog));
    if (!response) return G_SOURCE_CONTINUE;
    a->title = gtk_window_get_title(GTK_WINDOW(dialog));
    a->done = true;
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    return G_SOURCE_REMOVE;
}

// Whether the chooser's selection is `path` yet (it loads its folder in the background).
bool chooser_at(GtkFileChooser* chooser, const std::string& path) {
    gchar* now = gtk_file_chooser_get_filename(chooser);
    const bool at = now && path == now;
    g_free(now);
    return at;
}

TEST_F(Host, ATypedPathOpensTheFileTheUserPicksInTheProgramsDialog) {
    show_shell();
    const std::string dir = make_temp_dir();
    const std::string file = dir + "/本地 页.html";
    g_file_set_contents(file.c_str(), "<title>Local page</title><p>本地</p>", -1, nullptr);
    // The typed path is only where the dialog starts; the user confirms the file.
    std::string seen_name;
    DialogAnswer a{[&](GtkFileChooser* c) {
        gchar* now = gtk_file_chooser_get_filename(c);
        seen_name = now ? now : "";
        g_free(now);
        return seen_name == file ? GTK_RESPONSE_ACCEPT : 0;
    }};
    const guint source = g_timeout_add(50, answer_file_dialog, &a);
    // Once the shell has booted and painted its start page.
    js("for (let i = 0; i < 400 && !document.getElementById('view').dataset.paintSeq; i++)"
       "   await new Promise(r => setTimeout(r, 50));"
       " return 0");
    js("const i = document.getElementById('addr-input'); i.value = " + json_string(file) +
       "; i.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true})); return 0");
    EXPECT_TRUE(wait_until([&] { return a.done; }, 60)) << seen_name;
    if (!a.done) g_source_remove(source);
    EXPECT_EQ(a.title, "打开文件");
    EXPECT_EQ(
        js("for (let i = 0; i < 400; i++) {"
           "   if (document.querySelector('.tab.active .tab-title').textContent === 'Local page')"
           "     break;"
           "   await new Promise(r => setTimeout(r, 50)); }"
           " return [document.querySelector('.tab.active .tab-title').textContent,"
           "   document.getElementById('addr-input').value]"),
        "[\"Local page\"," + json_string(file_address(file)) + "]");
    g_remove(file.c_str());
    g_rmdir(dir.c_str());
}

TEST_F(Host, FileDialogsReadAndWriteOnlyWhatTheUserChose) {
    show_shell();
    const std::string dir = make_temp_dir();
    const std::string target = dir + "/导出.html";
    // Cancelled: nothing read, the reply is null.
    {
        DialogAnswer a{[](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; }};
        const guint source = g_timeout_add(50, answer_file_dialog, &a);
        EXPECT_EQ(js("return await __ovix.invoke('ovixSR_file_open', {path: '/etc/passwd'})"),
                  "null");
        EXPECT_TRUE(a.done);
        if (!a.done) g_source_remove(source);
    }
    // Export: the shell's name is offered as a plain name; the file goes where the user chose.
    std::string offered;
    DialogAnswer a{[&](GtkFileChooser* c) {
        if (offered.empty()) {
            gchar* name = gtk_file_chooser_get_current_name(c);
            offered = name ? name : "?";
            g_free(name);
            gtk_file_chooser_set_filename(c, target.c_str());
            gtk_file_chooser_set_current_name(c, "导出.html");
        }
        return chooser_at(c, target) ? GTK_RESPONSE_ACCEPT : 0;
    }};
    const guint source = g_timeout_add(50, answer_file_dialog, &a);
    EXPECT_EQ(js("return await __ovix.invoke('ovixSR_bookmarks_export',"
                 " {text: '<!DOCTYPE NETSCAPE-Bookmark-file-1>\\n', name: '../x/书签.html'})"),
              json_string(target));
    if (!a.done) g_source_remove(source);
    EXPECT_EQ(a.title, "导出书签");
    // Offered by the rule of downloaded files: separators become "_".
    EXPECT_EQ(offered, "_x_书签.html");
    gchar* written = nullptr;
    ASSERT_TRUE(g_file_get_contents(target.c_str(), &written, nullptr, nullptr));
    EXPECT_STREQ(written, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
    g_free(written);
    g_remove(target.c_str());
    g_rmdir(dir.c_str());
}

// Cancels GTK's print dialog once it shows; counts the times it did.
gboolean cancel_print_dialog(gpointer data) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* l = windows; l; l = l->next) {
        if (std::string_view(G_OBJECT_TYPE_NAME(l->data)) == "GtkPrintUnixDialog" &&
            gtk_widget_get_visible(GTK_WIDGET(l->data)))
            dialog = GTK_WIDGET(l->data);
    }
    g_list_free(windows);
    if (!dialog) return G_SOURCE_CONTINUE;
    ++*static_cast<int*>(data);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

// Whether `pdf` shows `words`, as the shared PDF text reader (run by node) reads it.
bool pdf_shows(const std::string& pdf, const std::string& words) {
    gchar* node = g_find_program_in_path("node");
    if (!node) {
        ADD_FAILURE() << "node is needed to read the PDF's text";
        return false;
    }
    const std::string command =
        std::string(node) + " " + OVIX_PDF_TEXT + " '" + pdf + "' '" + words + "'";
    g_free(node);
    return std::system(command.c_str()) == 0;
}

TEST_F(Host, CtrlPOpensThePrintDialogOnThePagesAndAPdfHoldsTheirText) {
    show_shell();
    js("while (!+(document.getElementById('view').dataset.paintSeq || 0))"
       "  await new Promise(r => setTimeout(r, 50));"
       " const input = document.getElementById('addr-input'); input.value = '" +
       base_ +
       "/print-page'; input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: "
       "true})); return 0");
    ASSERT_EQ(js("for (let i = 0; i < 600; i++) {"
                 "  if (document.querySelector('.tab.active .tab-title').textContent === 'Print "
                 "me' && window.__ovixRendersIdle()) break;"
                 "  await new Promise(r => setTimeout(r, 50)); }"
                 " return document.querySelector('.tab.active .tab-title').textContent"),
              R"("Print me")");

    int dialogs = 0;
    const guint source = g_timeout_add(50, cancel_print_dialog, &dialogs);
    // Not awaited: the command returns once the dialog has closed.
    js("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'p', ctrlKey: true, bubbles: "
       "true})); return 0");
    EXPECT_TRUE(wait_until([&] { return dialogs > 0; }, 60));
    if (!dialogs) g_source_remove(source);
    EXPECT_EQ(js("return document.querySelectorAll('#print-view .print-page').length"), "2");

    // What the dialog's "打印到文件" does, without the dialog.
    const std::string dir = make_temp_dir();
    const std::string pdf = dir + "/page.pdf";
    bool done = false;
    OpError error;
    print_to_pdf(parts_.view, pdf, [&](OpError e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(wait_until([&] { return done; }, 60));
    EXPECT_FALSE(error) << *error;
    const std::string bytes = file_text(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    int sheets = 0;  // "/Type /Page" objects, not "/Type /Pages"
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        sheets += bytes.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(sheets, 2);
    EXPECT_TRUE(pdf_shows(pdf, "Printed on the desktop"));
    EXPECT_TRUE(pdf_shows(pdf, "Second sheet words"));
    EXPECT_FALSE(pdf_shows(pdf, "Print me"));  // the tab's title: no chrome on the paper
    g_remove(pdf.c_str());
    g_rmdir(dir.c_str());
}

// Real pointer input through XTest: the title bar moves and maximises the window, its edges
// resize it.
bool xdotool(const std::string& args) {
    // Asynchronous, so the window in this process sees the input while it happens.
    const std::string command = "xdotool " + args;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr)) return false;
    GSubprocess* process = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, nullptr);
    g_strfreev(argv);
    if (!process) return false;
    bool done = false;
    g_subprocess_wait_async(
        process, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) { *static_cast<bool*>(data) = true; }, &done);
    const bool finished = wait_until([&] { return done; }, 10);
    const bool ok = finished && g_subprocess_get_successful(process);
    g_object_unref(process);
    return ok;
}

struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
};

Frame frame_of(GtkWindow* window) {
    GdkRectangle r;
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &r);
    return {r.x, r.y, r.width, r.height};
}

// Whether the window's content is laid out at its current size with its edge strips in place:
// until then a press at an edge reaches the page, or a strip where the edge used to be.
bool laid_out(GtkWindow* window) {
    GtkWidget* overlay = gtk_bin_get_child(GTK_BIN(window));
    const Frame f = frame_of(window);
    if (gtk_widget_get_allocated_width(overlay) != f.w ||
        gtk_widget_get_allocated_height(overlay) != f.h) {
        return false;
    }
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    bool ready = true;
    for (GList* c = children; c; c = c->next) {
        GtkWidget* child = GTK_WIDGET(c->data);
        if (gtk_widget_get_visible(child) != gtk_widget_get_mapped(child)) ready = false;
    }
    g_list_free(children);
    return ready;
}

// Button presses this process has taken from the display, on any widget.
int presses_seen = 0;

void count_presses() {
    static const bool hooked = [] {
        g_signal_add_emission_hook(
            g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0,
            [](GSignalInvocationHint*, guint, const GValue*, gpointer) -> gboolean {
                ++presses_seen;
                return TRUE;
            },
            nullptr, nullptr);
        return true;
    }();
    (void)hooked;
}

// Presses at (x, y), moves by (dx, dy) in two steps and releases once `reached` holds. The
// window manager takes over the pointer only after the press has passed through this process,
// so the move waits for that, and is repeated on the spot while the manager may have missed it.
bool drag(int x, int y, int dx, int dy, const std::function<bool()>& reached) {
    count_presses();
    const int seen = presses_seen;
    if (!xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1")) {
        return false;
    }
    bool ok = wait_until([&] { return presses_seen > seen; }, 10);
    ok = ok && xdotool("mousemove_relative -- " + std::to_string(dx / 2) + " " +
                       std::to_string(dy / 2) + " mousemove_relative -- " +
                       std::to_string(dx - dx / 2) + " " + std::to_string(dy - dy / 2));
    for (int round = 0; ok && round < 10 && !wait_until(reached, 1); ++round) {
        xdotool("mousemove_relative 1 1 mousemove_relative -- -1 -1");
    }
    xdotool("mouseup 1");
    return ok && wait_until(reached, 3);
}

TEST_F(Host, TitleBarMovesAndMaximisesAndEdgesResize) {
    if (!g_find_program_in_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    GtkWindow* window = parts_.window;
    // The page reports its drag region by its load at the latest, and that report reaches the
    // host before this script's answer.
    ASSERT_TRUE(wait_until([] { return js("return document.readyState") == R"("complete")"; }, 30));
    ASSERT_TRUE(wait_until([&] { return laid_out(window); }, 10));
    const Frame start = frame_of(window);
    const int bar_x = start.x + start.w / 2, bar_y = start.y + 20;

    EXPECT_TRUE(drag(bar_x, bar_y, -60, -40,
                     [&] {
                         const Frame now = frame_of(window);
                         return now.x == start.x - 60 && now.y == start.y - 40;
                     }))
        << frame_of(window).x << "," << frame_of(window).y;

    const Frame moved = frame_of(window);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(moved.x + moved.w / 2) + " " +
                        std::to_string(moved.y + 20) + " click --repeat 2 --delay 60 1"));
    EXPECT_TRUE(wait_until([&] { return gtk_window_is_maximized(window); }, 3));
    // Maximised, the title bar is at the top of the screen.
    ASSERT_TRUE(xdotool("mousemove 700 20 click --repeat 2 --delay 60 1"));
    EXPECT_TRUE(wait_until([&] { return !gtk_window_is_maximized(window); }, 3));

    EXPECT_TRUE(wait_until([&] { return frame_of(window).w == moved.w && laid_out(window); }, 10));
    const Frame before = frame_of(window);
    EXPECT_TRUE(drag(before.x + before.w - 2, before.y + before.h / 2, 80, 0, [&] {
        return frame_of(window).w == before.w + 80;
    })) << frame_of(window).w;
    // Presses in the page area below the title bar stay with the page: the page sees the double
    // click, which it could not if the host had taken the presses.
    ASSERT_TRUE(wait_until([&] { return laid_out(window); }, 10));
    js("window.__dblclicks = 0;"
       " addEventListener('dblclick', () => { window.__dblclicks++; }, true); return 0");
    const Frame resized = frame_of(window);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(resized.x + resized.w / 2) + " " +
                        std::to_string(resized.y + 300) + " click --repeat 2 --delay 60 1"));
    EXPECT_TRUE(wait_until([] { return js("return window.__dblclicks") == "1"; }, 10));
    EXPECT_FALSE(gtk_window_is_maximized(window));
    const Frame after = frame_of(window);
    EXPECT_EQ(after.x, resized.x);
    EXPECT_EQ(after.w, resized.w);
}

// The pointer shape over this process's windows: that of the innermost window under the
// pointer, or of its nearest ancestor that sets one.
GdkCursor* cursor_under_pointer() {
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    for (GdkWindow* w = gdk_device_get_window_at_position(pointer, nullptr, nullptr); w;
         w = gdk_window_get_parent(w)) {
        if (GdkCursor* cursor = gdk_window_get_cursor(w)) return cursor;
    }
    return nullptr;
}

// Whether the display has put the pointer at screen point (x, y).
bool pointer_at(int x, int y) {
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    int px = -1, py = -1;
    gdk_device_get_position(pointer, nullptr, &px, &py);
    return px == x && py == y;
}

// Named cursors are cached by the display, so the same name gives the same object.
bool shows_cursor(const char* name) {
    GdkCursor* wanted = gdk_cursor_new_from_name(gdk_display_get_default(), name);
    const bool shown = wanted && cursor_under_pointer() == wanted;
    if (wanted) g_object_unref(wanted);
    return shown;
}

TEST_F(Host, EdgesShowTheResizePointer) {
    if (!g_find_program_in_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    GtkWindow* window = parts_.window;
    ASSERT_FALSE(gtk_window_is_maximized(window));
    const Frame f = frame_of(window);
    struct Case {
        int x, y;
        const char* cursor;  // null: no resize pointer
    };
    const Case cases[] = {
        {f.w - 2, f.h / 2, "e-resize"}, {1, f.h / 2, "w-resize"},        {f.w / 2, 0, "n-resize"},
        {f.w / 2, f.h - 3, "s-resize"}, {f.w - 1, f.h - 1, "se-resize"}, {2, 2, "nw-resize"},
        {f.w - 3, 1, "ne-resize"},      {0, f.h - 4, "sw-resize"},       {f.w / 2, 300, nullptr},
        {f.w - 7, f.h / 2, nullptr},
    };
    const char* resize_names[] = {"n-resize",  "s-resize",  "w-resize",  "e-resize",
                                  "nw-resize", "ne-resize", "sw-resize", "se-resize"};
    const auto any_resize = [&] {
        for (const char* name : resize_names) {
            if (shows_cursor(name)) return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            xdotool("mousemove " + std::to_string(f.x + c.x) + " " + std::to_string(f.y + c.y)));
        if (c.cursor) {
            EXPECT_TRUE(wait_until([&] { return shows_cursor(c.cursor); }, 3))
                << c.x << "," << c.y << " " << c.cursor;
        } else {
            // The shape is read from the window under the pointer, so it is right once the
            // pointer is there.
            EXPECT_TRUE(wait_until([&] { return pointer_at(f.x + c.x, f.y + c.y); }, 3));
            EXPECT_FALSE(any_resize()) << c.x << "," << c.y;
        }
    }
    // Maximised, the edges belong to the page.
    ASSERT_EQ(js("return await __ovix.invoke('ovixSR_window_toggle_maximize')"), "null");
    ASSERT_TRUE(wait_until([&] { return gtk_window_is_maximized(window); }, 3));
    const Frame m = frame_of(window);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(m.x + m.w - 2) + " " +
                        std::to_string(m.y + m.h / 2)));
    EXPECT_TRUE(wait_until([&] { return pointer_at(m.x + m.w - 2, m.y + m.h / 2); }, 3));
    EXPECT_FALSE(any_resize());
    ASSERT_EQ(js("return await __ovix.invoke('ovixSR_window_toggle_maximize')"), "null");
    EXPECT_TRUE(wait_until([&] { return !gtk_window_is_maximized(window); }, 3));
}

// The item labels of the popup menus this process shows, without mnemonic marks.
std::vector<std::vector<std::string>> shown_menus() {
    std::vector<std::vector<std::string>> menus;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (gtk_window_get_window_type(GTK_WINDOW(w)) != GTK_WINDOW_POPUP ||
            !gtk_widget_get_visible(w)) {
            continue;
        }
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
        if (!child || !GTK_IS_MENU(child)) continue;
        std::vector<std::string> labels;
        GList* items = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* i = items; i; i = i->next) {
            const char* label = GTK_IS_MENU_ITEM(i->data)
                                    ? gtk_menu_item_get_label(GTK_MENU_ITEM(i->data))
                                    : nullptr;
            if (!label || !*label) continue;
            std::string text;
            for (const char* c = label; *c; ++c) {
                if (*c != '_') text += *c;
            }
            labels.push_back(text);
        }
        g_list_free(items);
        menus.push_back(labels);
    }
    g_list_free(windows);
    return menus;
}

TEST_F(Host, NoBrowserMenuOnTheShell) {
    if (!g_find_program_in_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    GtkWindow* window = parts_.window;
    ASSERT_FALSE(gtk_window_is_maximized(window));
    const Frame f = frame_of(window);
    // The title bar and the tab strip: no menu at all, so no "Reload" that would start the
    // shell afresh and lose every tab. A menu is asked for as the page handles the click, so
    // once the page has seen it, any menu has reached the host ahead of the script's answer.
    js("window.__contextmenus = 0;"
       " addEventListener('contextmenu', () => { window.__contextmenus++; }, true); return 0");
    int clicks = 0;
    for (int y : {20, 60}) {
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(f.x + f.w / 2) + " " +
                            std::to_string(f.y + y) + " click 3"));
        ++clicks;
        EXPECT_TRUE(wait_until(
            [&] { return js("return window.__contextmenus") == std::to_string(clicks); }, 10));
        EXPECT_EQ(shown_menus().size(), 0u) << "at y=" << y;
        xdotool("key Escape");
    }
    // The page area: the shell's own menu instead of the web view's.
    const std::string page =
        js("const r = document.getElementById('pagebox').getBoundingClientRect();"
           " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]");
    int px = 0, py = 0;
    ASSERT_EQ(std::sscanf(page.c_str(), "[%d,%d]", &px, &py), 2) << page;
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(f.x + px) + " " + std::to_string(f.y + py) +
                        " click 3"));
    EXPECT_TRUE(wait_until(
        [&] {
            return js("const m = document.getElementById('ctx-menu'); return !!m && !m.hidden") ==
                   "true";
        },
        3));
    EXPECT_EQ(shown_menus().size(), 0u) << "in the page area";
    xdotool("key Escape");
    EXPECT_TRUE(wait_until(
        [&] { return js("return document.getElementById('ctx-menu').hidden") == "true"; }, 3));
    // A text field keeps its editing actions and nothing else.
    const std::string rect =
        js("const r = document.getElementById('addr-input').getBoundingClientRect();"
           " return [Math.round(r.left + 20), Math.round(r.top + r.height / 2)]");
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(rect.c_str(), "[%d,%d]", &x, &y), 2) << rect;
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(f.x + x) + " " + std::to_string(f.y + y) +
                        " click 3"));
    std::vector<std::vector<std::string>> menus;
    wait_until(
        [&] {
            menus = shown_menus();
            return !menus.empty();
        },
        3);
    ASSERT_EQ(menus.size(), 1u);
    std::string shown;
    for (const std::string& label : menus[0]) shown += "|" + label;
    EXPECT_NE(shown.find("|Paste"), std::string::npos) << shown;
    for (const char* dropped : {"|Reload", "|Back", "|Forward", "|Stop", "|Inspect"}) {
        EXPECT_EQ(shown.find(dropped), std::string::npos) << shown;
    }
    xdotool("key Escape");
    wait_until([] { return shown_menus().empty(); }, 2);
}

TEST_F(Host, MaximiseButtonShowsRestoreWhileMaximised) {
    GtkWindow* window = parts_.window;
    ASSERT_FALSE(gtk_window_is_maximized(window));
    const auto icon_is_restore = [&] {
        return js("return document.getElementById('btn-max').classList.contains('restore')");
    };
    js("document.getElementById('btn-max').click(); return 0");
    ASSERT_TRUE(wait_until([&] { return gtk_window_is_maximized(window); }, 3));
    EXPECT_TRUE(wait_until([&] { return icon_is_restore() == "true"; }, 3));
    js("document.getElementById('btn-max').click(); return 0");
    ASSERT_TRUE(wait_until([&] { return !gtk_window_is_maximized(window); }, 3));
    EXPECT_TRUE(wait_until([&] { return icon_is_restore() == "false"; }, 3));
}

TEST_F(Host, WindowCommandsReachTheWindow) {
    GtkWindow* window = parts_.window;
    // Refused below its minimum size: the size asked for is held to the minimum, and the
    // window has that size once the display has applied it.
    gtk_window_resize(window, 600, 400);
    int w = 0, h = 0;
    wait_until(
        [&] {
            gtk_window_get_size(window, &w, &h);
            return w == 900 && h == 600;
        },
        3);
    gtk_window_get_size(window, &w, &h);
    EXPECT_GE(w, 900);
    EXPECT_GE(h, 600);

    // The state reads back at once after each toggle, for the maximise button's icon.
    EXPECT_EQ(js("const s = [await __ovix.invoke('ovixSR_window_is_maximized')];"
                 " await __ovix.invoke('ovixSR_window_toggle_maximize');"
                 " s.push(await __ovix.invoke('ovixSR_window_is_maximized'));"
                 " return s"),
              R"(["false","true"])");
    EXPECT_TRUE(wait_until([&] { return gtk_window_is_maximized(window); }, 3));
    EXPECT_EQ(js("await __ovix.invoke('ovixSR_window_toggle_maximize');"
                 " return await __ovix.invoke('ovixSR_window_is_maximized')"),
              R"("false")");
    EXPECT_TRUE(wait_until([&] { return !gtk_window_is_maximized(window); }, 3));

    ASSERT_EQ(js("return await __ovix.invoke('ovixSR_window_minimize')"), "null");
    EXPECT_TRUE(wait_until(
        [&] {
            GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
            return (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
        },
        3));
    gtk_window_deiconify(window);

    // The page goes with the window, so the close is not awaited, and it is sent after this
    // script's result has reached the host.
    ASSERT_EQ(js("setTimeout(() => __ovix.invoke('ovixSR_window_close'), 100); return 0"), "0");
    EXPECT_TRUE(wait_until([] { return parts_.window == nullptr; }, 3));
    // With no main window left, window commands have nothing to act on; the dispatcher's
    // reply for that case is covered by the unit tests.
}

// Child mode for the restart case: write or read one local-storage key, then close the
// window through the channel, as the shell's close button does.
int run_storage_child(const std::string& mode) {
    WebKitWebContext* context = create_web_context(default_storage_dirs());
    MainWindowParts parts = open_main_window(context, [] { gtk_main_quit(); });
    if (!wait_for_load(parts.view)) return 2;
    std::string result;
    if (mode.rfind("write:", 0) == 0) {
        result = run_js(parts.view, "localStorage.setItem('ovixms.e2e', '" + mode.substr(6) +
                                        "'); return 'ok'");
    } else {
        result = run_js(parts.view, "return localStorage.getItem('ovixms.e2e')");
    }
    std::printf("STORAGE:%s\n", result.c_str());
    std::fflush(stdout);
    run_js(parts.view, "__OVIX_CHANNEL__.invoke('ovixSR_window_close', {}); return 0");
    gtk_main();
    g_object_unref(context);
    return 0;
}

}  // namespace
}  // namespace ovix::host::e2e

int main(int argc, char** argv) {
    gtk_init(nullptr, nullptr);
    if (const char* child = std::getenv("OVIX_E2E_CHILD")) {
        return ovix::host::e2e::run_storage_child(child);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
