#include "gtk/page_proxy.h"

#include <libsoup/soup.h>

#include <string>

#include "app_config.h"
#include "gtk/asset_scheme.h"
#include "proxy_request.h"

namespace ovix::host {
namespace {

constexpr gsize kReadChunk = 256 * 1024;

SoupSession* proxy_session() {
    // One session for the program's life: it pools connections between page loads.
    static SoupSession* session = soup_session_new_with_options(
        "user-agent", "Mozilla/5.0 OVIX_Browser/0.1.0", "timeout", kProxyTimeoutSeconds, nullptr);
    return session;
}

struct ProxyJob {
    WebKitURISchemeRequest* request = nullptr;
    SoupMessage* message = nullptr;
    GInputStream* stream = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    guint timer = 0;
    bool timed_out = false;
    GByteArray* body = g_byte_array_new();

    explicit ProxyJob(WebKitURISchemeRequest* r)
        : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
    ~ProxyJob() {
        if (timer) g_source_remove(timer);
        if (stream) g_object_unref(stream);
        if (message) g_object_unref(message);
        g_object_unref(cancellable);
        g_byte_array_unref(body);
        g_object_unref(request);
    }
};

void fail(ProxyJob* job, std::string message) {
    if (job->timed_out) message = "timed out after 20 s";
    finish_scheme_request_text(job->request, 502, message);
    delete job;
}

void succeed(ProxyJob* job) {
    const char* upstream_type = soup_message_headers_get_one(
        soup_message_get_response_headers(job->message), "Content-Type");
    GBytes* body = g_byte_array_free_to_bytes(g_byte_array_ref(job->body));
    finish_scheme_request(
        job->request, soup_message_get_status(job->message),
        proxied_headers(upstream_type ? std::optional<std::string_view>(upstream_type)
                                      : std::nullopt),
        body);
    g_bytes_unref(body);
    delete job;
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!chunk) {
        fail(job, error->message);
        g_error_free(error);
        return;
    }
    const gsize size = g_bytes_get_size(chunk);
    if (size == 0) {
        g_bytes_unref(chunk);
        succeed(job);
        return;
    }
    g_byte_array_append(job->body, static_cast<const guint8*>(g_bytes_get_data(chunk, nullptr)),
                        static_cast<guint>(size));
    g_bytes_unref(chunk);
    if (job->body->len > kProxyBodyLimit) {
        fail(job, "response larger than 20 MB");
        return;
    }
    g_input_stream_read_bytes_async(job->stream, kReadChunk, G_PRIORITY_DEFAULT, job->cancellable,
                                    on_read, job);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    GError* error = nullptr;
    job->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!job->stream) {
        fail(job, error->message);
        g_error_free(error);
        return;
    }
    g_input_stream_read_bytes_async(job->stream, kReadChunk, G_PRIORITY_DEFAULT, job->cancellable,
                                    on_read, job);
}

gboolean on_timeout(gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    job->timer = 0;
    job->timed_out = true;
    g_cancellable_cancel(job->cancellable);
    return G_SOURCE_REMOVE;
}

}  // namespace

void start_page_proxy(WebKitURISchemeRequest* request, std::string_view query) {
    const std::optional<std::string> target = query_parameter(query, "u");
    if (!target || !is_proxy_target(*target)) {
        finish_scheme_request_text(request, 400,
                                   "the parameter u must be an http or https address");
        return;
    }
    SoupMessage* message = soup_message_new("GET", target->c_str());
    if (!message) {
        finish_scheme_request_text(request, 400, "not a valid address: " + *target);
        return;
    }
    auto* job = new ProxyJob(request);
    job->message = message;
    job->timer = g_timeout_add_seconds(kProxyTimeoutSeconds, on_timeout, job);
    soup_session_send_async(proxy_session(), message, G_PRIORITY_DEFAULT, job->cancellable, on_sent,
                            job);
}

}  // namespace ovix::host
