/*
 * Takes an HTML page uploaded by the shell, queues it for rendering and answers the same request
 * with the result. The request's facts are checked before any of the body is read; then on_read
 * gathers the body chunk by chunk and hands it to queue_render at its end. One Upload carries the
 * state between reads, and every way out of the reading deletes it.
 */
#include "gtk/render_request_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "app_origin.h"
#include "gtk/asset_scheme.h"
#include "gtk/command_channel.h"
#include "proxy_request.h"
#include "render_request.h"

namespace ovix::host {
namespace {

constexpr gsize kReadChunk = 1024 * 1024;

// Holds its own references to the request and stream, and a copy of the query, because the reads
// finish after start_render_request has returned.
struct Upload {
    WebKitURISchemeRequest* request;
    std::string query;
    GInputStream* stream;
    std::string html;

    Upload(WebKitURISchemeRequest* r, std::string_view q, GInputStream* s)
        : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))),
          query(q),
          stream(G_INPUT_STREAM(g_object_ref(s))) {}
    ~Upload() {
        g_object_unref(stream);
        g_object_unref(request);
    }
};

void answer(WebKitURISchemeRequest* request, const ProxyAnswer& a) {
    finish_scheme_request_text(
        request, a.status, a.reason,
        a.kind.empty() ? std::nullopt : std::optional<std::string_view>(a.kind));
}

void queue_render(Upload* upload) {
    // This extra reference keeps the request alive once the upload is deleted; the reply callback
    // releases it, so it must run exactly once.
    WebKitURISchemeRequest* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(upload->request));
    // Must come before the delete; the page's text is moved out rather than copied.
    ArgObject args = render_request_args(upload->query, std::move(upload->html));
    delete upload;
    queue_page_render(std::move(args), [request](bool ok, std::string text) {
        answer(request, render_reply_answer(ok, std::move(text)));
        g_object_unref(request);
    });
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* upload = static_cast<Upload*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!chunk) {
        const std::string reason = std::string("读取排版请求失败：") + error->message;
        g_error_free(error);
        answer(upload->request, {400, "upload", reason});
        delete upload;
        return;
    }
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    // An empty chunk marks the end of the stream, so a body without any bytes still goes on to be
    // rendered.
    if (size == 0) {
        g_bytes_unref(chunk);
        queue_render(upload);
        return;
    }
    // Checked before appending, so the text never exceeds the limit: with 10 bytes left, a chunk
    // of 10 is kept and one of 11 refused. This counts real bytes, whatever Content-Length said.
    if (upload->html.size() + size > kRenderUploadLimit) {
        g_bytes_unref(chunk);
        answer(upload->request, render_upload_too_large_answer());
        delete upload;
        return;
    }
    upload->html.append(bytes, size);
    g_bytes_unref(chunk);
    g_input_stream_read_bytes_async(upload->stream, kReadChunk, G_PRIORITY_DEFAULT, nullptr,
                                    on_read, upload);
}

// The result points into the headers' own storage; a missing header and an empty one look the
// same.
std::string_view header(SoupMessageHeaders* headers, const char* name) {
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    return value ? value : "";
}

}  // namespace

void start_render_request(WebKitURISchemeRequest* request, std::string_view query) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* shown = view ? webkit_web_view_get_uri(view) : nullptr;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    RenderRequestFacts facts{.from_shell_page = shown && is_shell_page(shown),
                             .origin = header(headers, "Origin"),
                             .fetch_dest = header(headers, "Sec-Fetch-Dest"),
                             .fetch_mode = header(headers, "Sec-Fetch-Mode"),
                             .token = header(headers, std::string(kProxyTokenHeader).c_str()),
                             .method = method ? method : "GET"};
    // Without the header the length stays unset; text that is not a number parses as 0.
    if (const std::string_view length = header(headers, "Content-Length"); !length.empty())
        facts.content_length = g_ascii_strtoull(std::string(length).c_str(), nullptr, 10);
    if (const std::optional<ProxyAnswer> refusal = render_request_refusal(facts)) {
        answer(request, *refusal);
        return;
    }
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (!body) body = g_memory_input_stream_new();  // an empty page
    auto* upload = new Upload(request, query, body);
    // Upload has taken its own reference, so this one is released.
    g_object_unref(body);
    if (facts.content_length) upload->html.reserve(*facts.content_length);
    g_input_stream_read_bytes_async(upload->stream, kReadChunk, G_PRIORITY_DEFAULT, nullptr,
                                    on_read, upload);
}

}  // namespace ovix::host
