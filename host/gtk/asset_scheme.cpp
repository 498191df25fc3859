/*
 * Answers the requests WebKit makes for the program's own scheme. handle_request checks the host
 * first, then picks by path between the page proxy, a render request, a kept render result and,
 * for any other path, an embedded asset. The proxy and render starters are handed the request with
 * its raw query; answers made here go out through finish_scheme_request, directly or by way of its
 * text form.
 */
#include "gtk/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "app_config.h"
#include "assets/asset_table.h"
#include "gtk/page_proxy.h"
#include "gtk/render_request_scheme.h"
#include "render_request.h"
#include "render_results.h"

namespace ovix::host {
namespace {

void serve_asset(WebKitURISchemeRequest* request, std::string_view path) {
    if (path.empty() || path == "/") path = "/index.html";
    const EmbeddedAsset* asset = find_asset(path);
    if (!asset) {
        finish_scheme_request_text(request, 404, "not found: " + std::string(path));
        return;
    }
    std::optional<std::string> content = decompress_asset(*asset);
    if (!content) {
        finish_scheme_request_text(request, 500, "damaged asset: " + std::string(path));
        return;
    }
    // The GBytes wraps this heap string without copying it. The string is deleted with the last
    // reference, which the response stream may hold long after this function returns.
    auto* owned = new std::string(std::move(*content));
    GBytes* body = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned);
    finish_scheme_request(request, 200, asset_headers(content_type_for(path)), body);
    g_bytes_unref(body);
}

// A kept render result, once, as inert packed bytes; only the shell's origin asks for one.
void serve_render_result(WebKitURISchemeRequest* request, std::string_view name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    // Tested before take, so a refused request leaves the kept result in place.
    if (origin && std::string_view(origin) != kOrigin) {
        finish_scheme_request_text(request, 403, "forbidden");
        return;
    }
    std::optional<std::string> document = program_render_results().take(name);
    if (!document) {
        finish_scheme_request_text(request, 404, "no such render result");
        return;
    }
    auto* owned = new std::string(std::move(*document));
    GBytes* body = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned);
    HeaderList answer = message_headers();
    // Only the type's value is overwritten; the other message headers stay as they are.
    for (auto& [name, value] : answer)
        if (name == "Content-Type") value = "application/x-ovix-packed";
    finish_scheme_request(request, 200, answer, body);
    g_bytes_unref(body);
}

void handle_request(WebKitURISchemeRequest* request, gpointer) {
    // ENCODED keeps percent escapes, so an escaped "&" inside a query value is not mistaken for a
    // separator.
    GUri* uri =
        g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
    // Skips the scheme and "://": with a four-letter scheme the host starts at offset 7.
    const std::string_view origin_host = std::string_view(kOrigin).substr(kAssetScheme.size() + 3);
    if (!uri || !g_uri_get_host(uri) || g_uri_get_host(uri) != origin_host) {
        finish_scheme_request_text(request, 404, "unknown origin");
    } else if (std::string_view(g_uri_get_path(uri)) == kProxyPath) {
        const char* query = g_uri_get_query(uri);
        start_page_proxy(request, query ? query : "");
    } else if (std::string_view(g_uri_get_path(uri)) == kRenderRequestPath) {
        const char* query = g_uri_get_query(uri);
        // rfind from position 0 is a prefix test. The view points into `uri`, which is why `uri`
        // is released only after the branches.
        start_render_request(request, query ? query : "");
    } else if (std::string_view at = g_uri_get_path(uri); at.rfind(kRenderResultPath, 0) == 0) {
        serve_render_result(request, at.substr(kRenderResultPath.size()));
    } else {
        // Asset names are looked up unescaped, "/a%20b.js" as "/a b.js". An invalid escape gives
        // null, which becomes an empty path and so the index page.
        gchar* path = g_uri_unescape_string(g_uri_get_path(uri), nullptr);
        serve_asset(request, path ? path : "");
        g_free(path);
    }
    if (uri) g_uri_unref(uri);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
    const std::string scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), handle_request, nullptr,
                                           nullptr);
}

// Borrows `body`: the stream takes its own reference, and callers still drop theirs.
void finish_scheme_request(WebKitURISchemeRequest* request, unsigned status,
                           const HeaderList& headers, GBytes* body) {
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    const std::string type(header_value(headers, "Content-Type").value_or("text/plain"));
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    // The header set replaces the content type given above, so it carries the type too.
    SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers) {
        soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
    }
    // This call takes ownership of the header set, so only the response and the stream are
    // released below.
    webkit_uri_scheme_response_set_http_headers(response, soup_headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Copies `text`, so callers may pass a temporary string.
void finish_scheme_request_text(WebKitURISchemeRequest* request, unsigned status,
                                std::string_view text, std::optional<std::string_view> error_kind) {
    GBytes* body = g_bytes_new(text.data(), text.size());
    finish_scheme_request(request, status, message_headers(error_kind), body);
    g_bytes_unref(body);
}

}  // namespace ovix::host
