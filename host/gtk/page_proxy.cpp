#include "gtk/page_proxy.h"

#include <libsoup/soup.h>

#include <deque>
#include <string>

#include "app_config.h"
#include "command_dispatcher.h"
#include "gtk/asset_scheme.h"
#include "proxy_answer.h"
#include "proxy_request.h"

namespace ovix::host {

SoupCookieJar* page_proxy_cookie_jar() {
    static SoupCookieJar* jar = soup_cookie_jar_new();
    return jar;
}

namespace {

SoupCookieJar* cookie_jar() {
    return page_proxy_cookie_jar();
}

constexpr gsize kReadChunk = 256 * 1024;
constexpr GUriFlags kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);
double time_limit_seconds = kProxyTimeoutSeconds;

struct ProxyJob;

// Places for fetches: up to `max_active` run, up to kProxyMaxWaiting more wait in line. Main
// thread only.
struct Lane {
    unsigned max_active;
    unsigned active = 0;
    std::deque<ProxyJob*> waiting;
};
Lane page_lane{kProxyMaxActive};
Lane image_lane{kProxyMaxActiveImages};

SoupSession* proxy_session() {
    // One session for the program's life: it pools connections between page loads. Content
    // codings (gzip, br) are undone by the session; the page's bytes themselves never are.
    static const std::string agent = "Mozilla/5.0 OVIX_Browser/" + std::string(kAppVersion);
    // The lanes bound the fetches; the session's own bounds per host (2 by default) would let
    // a host that never answers hold the connections other fetches to it need.
    constexpr int kConnections = kProxyMaxActive + kProxyMaxActiveImages;
    static SoupSession* session = soup_session_new_with_options(
        "user-agent", agent.c_str(), "timeout", kProxyTimeoutSeconds, "max-conns", kConnections,
        "max-conns-per-host", kConnections, nullptr);
    static const bool with_cookies = [] {
        soup_session_add_feature(session, SOUP_SESSION_FEATURE(cookie_jar()));
        return true;
    }();
    (void)with_cookies;
    return session;
}

void start_job(ProxyJob* job);

struct ProxyJob {
    Lane* lane = nullptr;
    bool started = false;
    WebKitURISchemeRequest* request = nullptr;
    GUri* address = nullptr;  // of the current hop
    SoupMessage* message = nullptr;
    GInputStream* stream = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    guint timer = 0;
    bool timed_out = false;
    unsigned redirects = 0;
    GByteArray* body = g_byte_array_new();
    // What is sent: GET, HEAD or POST, and a POST's form body with its Content-Type, read from
    // the shell's request once the fetch has its place.
    std::string method = "GET";
    std::string upload_type;
    GInputStream* upload_stream = nullptr;
    GByteArray* upload = g_byte_array_new();

    ProxyJob(WebKitURISchemeRequest* r, Lane* l)
        : lane(l), request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
    ~ProxyJob() {
        if (started) {
            // The place goes to the next in line.
            if (lane->waiting.empty()) {
                --lane->active;
            } else {
                ProxyJob* next = lane->waiting.front();
                lane->waiting.pop_front();
                start_job(next);
            }
        }
        if (timer) g_source_remove(timer);
        g_cancellable_cancel(cancellable);  // stops whatever is still being read
        drop_hop();
        if (address) g_uri_unref(address);
        g_object_unref(cancellable);
        g_byte_array_unref(body);
        if (upload_stream) g_object_unref(upload_stream);
        g_byte_array_unref(upload);
        g_object_unref(request);
    }
    void drop_hop() {
        if (stream) g_object_unref(stream);
        if (message) g_object_unref(message);
        stream = nullptr;
        message = nullptr;
    }
    std::string host() const {
        const char* h = g_uri_get_host(address);
        return h ? h : "";
    }
    unsigned port() const {
        const int p = g_uri_get_port(address);
        if (p > 0) return static_cast<unsigned>(p);
        return std::string_view(g_uri_get_scheme(address)) == "https" ? 443 : 80;
    }
};

void answer(WebKitURISchemeRequest* request, const ProxyAnswer& a) {
    finish_scheme_request_text(request, a.status, a.reason, a.kind);
}

void fail(ProxyJob* job, ProxyFailure failure, std::string_view detail = {}) {
    if (job->timed_out) failure = ProxyFailure::Timeout;
    answer(job->request, failure_answer(failure, job->host(), job->port(), detail));
    delete job;
}

ProxyFailure failure_of(const GError* error) {
    if (error->domain == G_RESOLVER_ERROR) return ProxyFailure::Dns;
    if (error->domain == G_TLS_ERROR) return ProxyFailure::Tls;
    if (error->domain == SOUP_SESSION_ERROR &&
        error->code == SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS) {
        return ProxyFailure::Redirects;
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED:
                return ProxyFailure::Refused;
            case G_IO_ERROR_HOST_NOT_FOUND:
                return ProxyFailure::Dns;
            case G_IO_ERROR_TIMED_OUT:
                return ProxyFailure::Timeout;
            default:
                break;
        }
    }
    return ProxyFailure::Other;
}

void fail_with(ProxyJob* job, GError* error) {
    const std::string detail = error->message;
    const ProxyFailure failure = failure_of(error);
    g_error_free(error);
    fail(job, failure, detail);
}

void succeed(ProxyJob* job) {
    const char* upstream_type = soup_message_headers_get_one(
        soup_message_get_response_headers(job->message), "Content-Type");
    GBytes* body = g_byte_array_free_to_bytes(g_byte_array_ref(job->body));
    // The last hop's address: where the answer came from after any redirects.
    char* landed = g_uri_to_string(soup_message_get_uri(job->message));
    finish_scheme_request(
        job->request, soup_message_get_status(job->message),
        proxied_headers(
            upstream_type ? std::optional<std::string_view>(upstream_type) : std::nullopt,
            landed ? std::string_view(landed) : std::string_view()),
        body);
    g_free(landed);
    g_bytes_unref(body);
    delete job;
}

// What one read of a body gave: a failure (the job has failed), its end, more than the limit,
// or a chunk kept.
enum class ReadStep { Failed, Ended, TooLarge, Kept };

// Takes one chunk of a body into `into`, within `limit` bytes in all.
ReadStep take_chunk(ProxyJob* job, GObject* source, GAsyncResult* result, GByteArray* into,
                    gsize limit) {
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!chunk) {
        fail_with(job, error);
        return ReadStep::Failed;
    }
    const gsize size = g_bytes_get_size(chunk);
    ReadStep step = ReadStep::Kept;
    if (size == 0) {
        step = ReadStep::Ended;
    } else if (into->len + size > limit) {
        step = ReadStep::TooLarge;  // and the rest is not read
    } else {
        g_byte_array_append(into, static_cast<const guint8*>(g_bytes_get_data(chunk, nullptr)),
                            static_cast<guint>(size));
    }
    g_bytes_unref(chunk);
    return step;
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    switch (take_chunk(job, source, result, job->body, kProxyBodyLimit)) {
        case ReadStep::Failed:
            return;
        case ReadStep::Ended:
            succeed(job);
            return;
        case ReadStep::TooLarge:
            fail(job, ProxyFailure::TooLarge);
            return;
        case ReadStep::Kept:
            g_input_stream_read_bytes_async(job->stream, kReadChunk, G_PRIORITY_DEFAULT,
                                            job->cancellable, on_read, job);
            return;
    }
}

void send_hop(ProxyJob* job);

// Follows a redirect by hand, so the hops are counted across the whole chain and every hop is
// checked like the first address.
void follow(ProxyJob* job, unsigned status, const char* location) {
    if (++job->redirects > kProxyMaxRedirects) {
        fail(job, ProxyFailure::Redirects);
        return;
    }
    GUri* next = g_uri_parse_relative(job->address, location, kUriFlags, nullptr);
    gchar* text = next ? g_uri_to_string(next) : nullptr;
    const bool usable = text && is_proxy_target(text);
    g_free(text);
    if (!usable) {
        if (next) g_uri_unref(next);
        fail(job, ProxyFailure::Other, next ? "重定向到不支持的地址" : "重定向地址无效");
        return;
    }
    g_uri_unref(job->address);
    job->address = next;
    job->drop_hop();
    const std::string_view method = method_after_redirect(status, job->method);
    if (method != job->method) {
        job->method = method;
        job->upload_type.clear();
        g_byte_array_set_size(job->upload, 0);
    }
    send_hop(job);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    GError* error = nullptr;
    job->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!job->stream) {
        fail_with(job, error);
        return;
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(job->message);
    const char* location = soup_message_headers_get_one(headers, "Location");
    const unsigned status = soup_message_get_status(job->message);
    if (is_followed_redirect(status) && location) {
        follow(job, status, location);
        return;
    }
    if (job->method != "HEAD" &&
        soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
        soup_message_headers_get_content_length(headers) > static_cast<goffset>(kProxyBodyLimit)) {
        fail(job, ProxyFailure::TooLarge);
        return;
    }
    g_input_stream_read_bytes_async(job->stream, kReadChunk, G_PRIORITY_DEFAULT, job->cancellable,
                                    on_read, job);
}

void send_hop(ProxyJob* job) {
    job->message = soup_message_new_from_uri(job->method.c_str(), job->address);
    soup_message_add_flags(job->message, SOUP_MESSAGE_NO_REDIRECT);
    if (job->method == "POST") {
        GBytes* upload = g_bytes_new(job->upload->data, job->upload->len);
        soup_message_set_request_body_from_bytes(job->message, job->upload_type.c_str(), upload);
        g_bytes_unref(upload);
    }
    // Each hop is the user's own visit to its site, so the site's cookies, SameSite ones
    // included, go with it and what it sets is kept.
    soup_message_set_first_party(job->message, job->address);
    soup_message_set_site_for_cookies(job->message, job->address);
    soup_message_set_is_top_level_navigation(job->message, TRUE);
    soup_session_send_async(proxy_session(), job->message, G_PRIORITY_DEFAULT, job->cancellable,
                            on_sent, job);
}

gboolean on_timeout(gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    job->timer = 0;
    job->timed_out = true;
    g_cancellable_cancel(job->cancellable);
    return G_SOURCE_REMOVE;
}

// Reads the shell's form body, within kProxyUploadLimit, then sends the first hop.
void on_upload_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<ProxyJob*>(data);
    switch (take_chunk(job, source, result, job->upload, kProxyUploadLimit)) {
        case ReadStep::Failed:
            return;
        case ReadStep::Ended:
            send_hop(job);
            return;
        case ReadStep::TooLarge:
            answer(job->request, upload_too_large_answer());
            delete job;
            return;
        case ReadStep::Kept:
            g_input_stream_read_bytes_async(job->upload_stream, kReadChunk, G_PRIORITY_DEFAULT,
                                            job->cancellable, on_upload_read, job);
            return;
    }
}

void start_job(ProxyJob* job) {
    job->started = true;
    job->timer = g_timeout_add(static_cast<guint>(time_limit_seconds * 1000), on_timeout, job);
    if (job->upload_stream) {
        g_input_stream_read_bytes_async(job->upload_stream, kReadChunk, G_PRIORITY_DEFAULT,
                                        job->cancellable, on_upload_read, job);
        return;
    }
    send_hop(job);
}

std::string_view header(SoupMessageHeaders* headers, std::string_view name) {
    const char* value =
        headers ? soup_message_headers_get_one(headers, std::string(name).c_str()) : nullptr;
    return value ? value : "";
}

}  // namespace

void set_page_proxy_time_limit(double seconds) {
    time_limit_seconds = seconds;
}

void clear_page_proxy_cookies() {
    GSList* cookies = soup_cookie_jar_all_cookies(cookie_jar());
    for (GSList* c = cookies; c; c = c->next) {
        soup_cookie_jar_delete_cookie(cookie_jar(), static_cast<SoupCookie*>(c->data));
    }
    g_slist_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}

void start_page_proxy(WebKitURISchemeRequest* request, std::string_view query) {
    // Only the shell's own fetches go through the proxy: a request that says it comes from
    // anywhere else, that is not a script's fetch, or that lacks the session's token is
    // refused. Images and navigations of the shell's page cannot carry the token.
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const std::string_view origin = header(headers, "Origin");
    if ((!origin.empty() && origin != kOrigin) ||
        !is_script_fetch(header(headers, "Sec-Fetch-Dest"), header(headers, "Sec-Fetch-Mode")) ||
        !is_proxy_session_token(header(headers, kProxyTokenHeader))) {
        answer(request, forbidden_answer());
        return;
    }
    const char* given_method = webkit_uri_scheme_request_get_http_method(request);
    const std::string method = given_method ? given_method : "GET";
    if (!is_proxied_method(method)) {
        answer(request, method_answer());
        return;
    }
    const std::string_view upload_type = header(headers, "Content-Type");
    if (method == "POST") {
        if (!is_form_content_type(upload_type)) {
            answer(request, upload_type_answer());
            return;
        }
        const char* length =
            headers ? soup_message_headers_get_one(headers, "Content-Length") : nullptr;
        if (length && g_ascii_strtoull(length, nullptr, 10) > kProxyUploadLimit) {
            answer(request, upload_too_large_answer());
            return;
        }
    }
    const std::optional<std::string> target = query_parameter(query, "u");
    GUri* address = target && is_proxy_target(*target)
                        ? g_uri_parse(target->c_str(), kUriFlags, nullptr)
                        : nullptr;
    if (!address || !g_uri_get_host(address) || !*g_uri_get_host(address)) {
        if (address) g_uri_unref(address);
        answer(request, invalid_address_answer());
        return;
    }
    Lane* lane = header(headers, kProxyPurposeHeader) == "image" ? &image_lane : &page_lane;
    if (lane->active >= lane->max_active && lane->waiting.size() >= kProxyMaxWaiting) {
        g_uri_unref(address);
        answer(request, busy_answer());
        return;
    }
    auto* job = new ProxyJob(request, lane);
    job->address = address;
    job->method = method;
    if (method == "POST") {
        job->upload_type = upload_type;
        job->upload_stream = webkit_uri_scheme_request_get_http_body(request);
    }
    if (lane->active < lane->max_active) {
        ++lane->active;
        start_job(job);
    } else {
        lane->waiting.push_back(job);
    }
}

}  // namespace ovix::host
