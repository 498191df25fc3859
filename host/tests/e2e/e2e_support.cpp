/*
 * Lets a test wait for GTK and WebKit work that needs the very main loop the test is running on.
 * wait_until is the base: run_js starts a script and spins until its callback reports, and
 * wait_for_load spins until the view stops loading. The other helpers capture the root window and
 * create a temporary directory.
 */
#include "e2e_support.h"

namespace ovix::host::e2e {

bool wait_until(const std::function<bool()>& done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // The iteration does not block, so done and the deadline are rechecked steadily; the 1 ms
        // sleep applies only when nothing was dispatched.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

std::string run_js(WebKitWebView* view, const std::string& body, double seconds) {
    // Shared with the callback, which may still arrive after a timeout has given up on it.
    struct Call {
        bool finished = false;
        bool abandoned = false;
        std::string result;
    };
    auto* call = new Call;
    const std::string wrapped = "try { return JSON.stringify(await (async () => {" + body +
                                "})()); } catch (e) { return 'THROW:' + (e && e.message !== "
                                "undefined ? e.message : String(e)); }";
    webkit_web_view_call_async_javascript_function(
        view, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                // JSON.stringify of undefined is undefined, as for a body without a return.
                gchar* text = jsc_value_is_undefined(value) ? g_strdup("undefined")
                                                            : jsc_value_to_string(value);
                c->result = text;
                g_free(text);
                g_object_unref(value);
            } else {
                // Reached when the script fails outside its own try, for example when the body
                // does not parse.
                c->result = std::string("JSERROR:") + (error ? error->message : "");
                if (error) g_error_free(error);
            }
            c->finished = true;
            // After a timeout the callback is the last user of the call and frees it; otherwise
            // run_js does.
            if (c->abandoned) delete c;
        },
        call);
    if (!wait_until([&] { return call->finished; }, seconds)) {
        call->abandoned = true;
        return "TIMEOUT";
    }
    std::string result = std::move(call->result);
    delete call;
    return result;
}

bool wait_for_load(WebKitWebView* view, double seconds) {
    return wait_until([view] { return !webkit_web_view_is_loading(view); }, seconds) &&
           webkit_web_view_get_estimated_load_progress(view) >= 1.0;
}

GdkPixbuf* screenshot_root() {
    GdkWindow* root = gdk_get_default_root_window();
    return gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                      gdk_window_get_height(root));
}

std::string make_temp_dir() {
    gchar* dir = g_dir_make_tmp("ovix-e2e-XXXXXX", nullptr);
    // An empty path tells the caller that no directory could be made.
    std::string path = dir ? dir : "";
    g_free(dir);
    return path;
}

}  // namespace ovix::host::e2e
