#include "gtk/downloads.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <deque>
#include <memory>

#include "command_dispatcher.h"
#include "download_names.h"
#include "gtk/command_channel.h"
#include "gtk/page_proxy.h"
#include "result_writer.h"

namespace ovix::host {
namespace {

constexpr gsize kReadChunk = 256 * 1024;
constexpr std::size_t kFinishedKept = 50;
constexpr guint kIoTimeoutSeconds = 60;

constexpr gint64 kProgressEventMicroseconds = 250 * 1000;

// The shell hears of every change of state at once and of progress a few times a second.
void tell_shell(bool state_changed) {
    static gint64 last = 0;
    const gint64 now = g_get_monotonic_time();
    if (!state_changed && now - last < kProgressEventMicroseconds) return;
    last = now;
    notify_shell("ovix-downloads-changed");
}

struct Download {
    unsigned id = 0;
    std::string url;
    std::string suggested;  // the page's name for it, may be empty
    std::string name;       // the file name on disk once chosen
    std::string final_path;
    std::string part_path;
    std::string state = "active";
    std::string error;
    gint64 received = 0;
    gint64 total = -1;
    bool paused = false;
    // The server takes byte ranges of this body: a pause lets the connection go, and the
    // transfer picks up where it stopped, provided the body is still `validator`'s.
    bool ranges = false;
    std::string validator;
    bool busy = false;  // an asynchronous step is under way and will call back
    SoupMessage* message = nullptr;
    GInputStream* input = nullptr;
    GOutputStream* output = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    // Stops a read that waits on the network when a pause lets the connection go.
    GCancellable* read_cancellable = g_cancellable_new();
    bool reading = false;
    GBytes* chunk = nullptr;  // being written

    ~Download() {
        g_clear_object(&input);
        g_clear_object(&output);
        g_clear_object(&message);
        g_clear_object(&cancellable);
        g_clear_object(&read_cancellable);
        if (chunk) g_bytes_unref(chunk);
    }
};

std::deque<std::unique_ptr<Download>>& all_downloads() {
    static auto* list = new std::deque<std::unique_ptr<Download>>;
    return *list;
}

unsigned last_id = 0;

SoupSession* download_session() {
    static const std::string agent = "Mozilla/5.0 OVIX_Browser/" + std::string(kAppVersion);
    // No limit on the whole transfer; a read that stalls this long fails the download.
    static SoupSession* session = soup_session_new_with_options(
        "user-agent", agent.c_str(), "timeout", kIoTimeoutSeconds, nullptr);
    // A file behind a login the proxy went through comes with the site's cookies.
    static const bool with_cookies = [] {
        soup_session_add_feature(session, SOUP_SESSION_FEATURE(page_proxy_cookie_jar()));
        return true;
    }();
    (void)with_cookies;
    return session;
}

bool finished(const Download& d) {
    return d.state == "done" || d.state == "failed" || d.state == "cancelled";
}

// Older finished downloads beyond the kept number leave the list.
void trim_finished() {
    auto& list = all_downloads();
    std::size_t finished_count = 0;
    for (const auto& d : list) finished_count += finished(*d) && !d->busy ? 1 : 0;
    for (auto it = list.begin(); it != list.end() && finished_count > kFinishedKept;) {
        if (finished(**it) && !(*it)->busy) {
            it = list.erase(it);
            --finished_count;
        } else {
            ++it;
        }
    }
}

// Lets go of the transfer; a download that did not complete loses its partial file.
void clean_up(Download* d) {
    if (d->output) {
        g_output_stream_close(d->output, nullptr, nullptr);
        g_clear_object(&d->output);
    }
    if (d->state != "done" && !d->part_path.empty()) {
        g_unlink(d->part_path.c_str());
        d->part_path.clear();
    }
    g_clear_object(&d->input);
    g_clear_object(&d->message);
    trim_finished();
    tell_shell(true);
}

void fail(Download* d, const std::string& why) {
    d->state = "failed";
    d->error = why;
    clean_up(d);
}

std::string message_of(GError* error, const char* otherwise) {
    std::string text = error ? error->message : otherwise;
    if (error) g_error_free(error);
    return text;
}

// A callback of a download that was cancelled meanwhile only cleans up.
bool cancelled_meanwhile(Download* d) {
    if (d->state != "cancelled") return false;
    clean_up(d);
    return true;
}

// The last segment of the address's path, else its host.
std::string name_from_address(GUri* uri) {
    std::string name;
    if (const char* path = uri ? g_uri_get_path(uri) : nullptr) {
        std::string p = path;
        std::string segment = p.substr(p.rfind('/') + 1);
        if (char* plain = g_uri_unescape_string(segment.c_str(), nullptr)) {
            name = plain;
            g_free(plain);
        } else {
            name = segment;
        }
    }
    if (name.empty() && uri && g_uri_get_host(uri)) name = g_uri_get_host(uri);
    return name;
}

bool taken(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) ||
           g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK);
}

// Creates "<name>.part" in the download folder under the first free name of `name`,
// "name (1)", "name (2)"…; a name is free when neither it nor its partial file exists.
OpError open_part(Download* d, const std::string& name) {
    const std::string folder = download_folder();
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) return "无法创建下载文件夹 " + folder;
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string file = numbered_file_name(name, n);
        const std::string final_path = folder + "/" + file;
        if (taken(final_path)) continue;
        GFile* part = g_file_new_for_path((final_path + ".part").c_str());
        GError* error = nullptr;
        GFileOutputStream* out = g_file_create(part, G_FILE_CREATE_NONE, nullptr, &error);
        g_object_unref(part);
        if (out) {
            d->output = G_OUTPUT_STREAM(out);
            d->name = file;
            d->final_path = final_path;
            d->part_path = final_path + ".part";
            return std::nullopt;
        }
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS)) {
            return "无法写入下载文件夹：" + message_of(error, "");
        }
        g_error_free(error);
    }
    return std::string("下载文件夹中同名文件过多");
}

// The whole body is on disk: the partial file takes its final name, or the next free one when
// that has been taken meanwhile.
void complete(Download* d) {
    GError* error = nullptr;
    if (!g_output_stream_close(d->output, nullptr, &error)) {
        fail(d, "写入文件失败：" + message_of(error, ""));
        return;
    }
    g_clear_object(&d->output);
    const std::string folder = download_folder();
    const std::string base = d->name;
    GFile* part = g_file_new_for_path(d->part_path.c_str());
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string file = numbered_file_name(base, n);
        const std::string final_path = folder + "/" + file;
        if (taken(final_path)) continue;
        GFile* dest = g_file_new_for_path(final_path.c_str());
        const bool moved = g_file_move(part, dest, G_FILE_COPY_NOFOLLOW_SYMLINKS, nullptr, nullptr,
                                       nullptr, &error);
        g_object_unref(dest);
        if (moved) {
            g_object_unref(part);
            d->name = file;
            d->final_path = final_path;
            d->part_path.clear();
            d->state = "done";
            clean_up(d);
            return;
        }
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS)) break;
        g_clear_error(&error);
    }
    g_object_unref(part);
    fail(d, "无法保存文件：" + message_of(error, "同名文件过多"));
}

void read_next(Download* d);
void let_go_if_paused(Download* d);

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
    auto* d = static_cast<Download*>(data);
    d->busy = false;
    GError* error = nullptr;
    gsize written = 0;
    const bool ok =
        g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, &written, &error);
    g_bytes_unref(d->chunk);
    d->chunk = nullptr;
    if (cancelled_meanwhile(d)) {
        g_clear_error(&error);
        return;
    }
    if (!ok) {
        fail(d, "写入文件失败：" + message_of(error, ""));
        return;
    }
    d->received += static_cast<gint64>(written);
    tell_shell(false);
    read_next(d);
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* d = static_cast<Download*>(data);
    d->busy = false;
    d->reading = false;
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (cancelled_meanwhile(d)) {
        if (bytes) g_bytes_unref(bytes);
        g_clear_error(&error);
        return;
    }
    if (!bytes && d->paused && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        // The pause let the connection go; resuming asks for the rest.
        g_clear_error(&error);
        g_clear_object(&d->read_cancellable);
        d->read_cancellable = g_cancellable_new();
        let_go_if_paused(d);
        return;
    }
    if (!bytes) {
        fail(d, "下载中断：" + message_of(error, ""));
        return;
    }
    gsize size = 0;
    const void* at = g_bytes_get_data(bytes, &size);
    if (size == 0) {
        g_bytes_unref(bytes);
        complete(d);
        return;
    }
    d->chunk = bytes;
    d->busy = true;
    g_output_stream_write_all_async(d->output, at, size, G_PRIORITY_DEFAULT, d->cancellable,
                                    on_written, d);
}

// A paused download lets go of its connection when the server can give the rest later;
// otherwise it simply stops asking, which holds the transfer.
void let_go_if_paused(Download* d) {
    if (!d->paused || !d->ranges || !d->input) return;
    if (d->reading) {
        g_cancellable_cancel(d->read_cancellable);  // its callback lets go
        return;
    }
    if (d->busy) return;  // writing; the next read lets go
    g_input_stream_close(d->input, nullptr, nullptr);
    g_clear_object(&d->input);
    g_clear_object(&d->message);
}

// Reads on unless paused.
void read_next(Download* d) {
    let_go_if_paused(d);
    if (d->paused || d->busy || !d->input || finished(*d)) return;
    d->busy = true;
    d->reading = true;
    g_input_stream_read_bytes_async(d->input, kReadChunk, G_PRIORITY_DEFAULT, d->read_cancellable,
                                    on_read, d);
}

// The end of a request: the download takes the answer's body stream, or fails with `failure`
// and the reason, or only cleans up when it was cancelled meanwhile. False when it goes no further.
bool took_answer(Download* d, GObject* source, GAsyncResult* result, const char* failure) {
    d->busy = false;
    GError* error = nullptr;
    GInputStream* input = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (cancelled_meanwhile(d)) {
        g_clear_object(&input);
        g_clear_error(&error);
        return false;
    }
    if (!input) {
        fail(d, failure + message_of(error, ""));
        return false;
    }
    d->input = input;
    return true;
}

// Ranges count the bytes as sent, so a body whose coding is undone on the way cannot be
// picked up again; nor can one without a strong validator to ask for the same body by.
void note_ranges(Download* d, SoupMessageHeaders* headers, bool coded) {
    const char* accept = soup_message_headers_get_one(headers, "Accept-Ranges");
    const char* etag = soup_message_headers_get_one(headers, "ETag");
    const char* modified = soup_message_headers_get_one(headers, "Last-Modified");
    d->validator.clear();
    if (etag && g_str_has_prefix(etag, "\"")) {
        d->validator = etag;
    } else if (modified) {
        d->validator = modified;
    }
    d->ranges =
        !coded && accept && g_ascii_strcasecmp(accept, "bytes") == 0 && !d->validator.empty();
}

// The rest of a paused body has arrived: 206 from where the file stops, or 200 with the whole
// body when it changed meanwhile, which starts the file again.
void on_resumed(GObject* source, GAsyncResult* result, gpointer data) {
    auto* d = static_cast<Download*>(data);
    if (!took_answer(d, source, result, "无法继续下载：")) return;
    SoupMessageHeaders* headers = soup_message_get_response_headers(d->message);
    const guint status = soup_message_get_status(d->message);
    const bool coded = soup_message_headers_get_one(headers, "Content-Encoding") != nullptr;
    goffset start = -1;
    goffset end = -1;
    goffset length = -1;
    if (status == 206 && !coded &&
        soup_message_headers_get_content_range(headers, &start, &end, &length) &&
        start == d->received) {
        if (length >= 0) d->total = length;
        read_next(d);
        return;
    }
    if (status == 200) {
        GError* problem = nullptr;
        if (!g_seekable_truncate(G_SEEKABLE(d->output), 0, nullptr, &problem) ||
            !g_seekable_seek(G_SEEKABLE(d->output), 0, G_SEEK_SET, nullptr, &problem)) {
            fail(d, "写入文件失败：" + message_of(problem, ""));
            return;
        }
        d->received = 0;
        d->total = -1;
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH && !coded) {
            d->total = soup_message_headers_get_content_length(headers);
        }
        note_ranges(d, headers, coded);
        tell_shell(true);
        read_next(d);
        return;
    }
    fail(d, "服务器返回错误 HTTP " + std::to_string(status));
}

// A GET of `url`, or null when it is no address. As the page proxy's fetches, it is the user's
// own visit to the site, so the site's cookies go with it.
SoupMessage* download_message(const std::string& url) {
    SoupMessage* message = soup_message_new("GET", url.c_str());
    if (!message) return nullptr;
    soup_message_set_first_party(message, soup_message_get_uri(message));
    soup_message_set_site_for_cookies(message, soup_message_get_uri(message));
    soup_message_set_is_top_level_navigation(message, TRUE);
    return message;
}

// Asks for the body from the first byte not yet on disk.
void ask_for_rest(Download* d) {
    SoupMessage* message = download_message(d->url);
    if (!message) {
        fail(d, "无法继续下载");
        return;
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(message);
    soup_message_headers_set_range(headers, d->received, -1);
    soup_message_headers_replace(headers, "If-Range", d->validator.c_str());
    // Identity only: the range must count the bytes as they are stored.
    soup_message_headers_replace(headers, "Accept-Encoding", "identity");
    g_clear_object(&d->message);
    d->message = message;
    d->busy = true;
    soup_session_send_async(download_session(), message, G_PRIORITY_DEFAULT, d->cancellable,
                            on_resumed, d);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* d = static_cast<Download*>(data);
    if (!took_answer(d, source, result, "无法连接：")) return;
    const guint status = soup_message_get_status(d->message);
    if (status < 200 || status >= 300) {
        fail(d, "服务器返回错误 HTTP " + std::to_string(status));
        return;
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(d->message);
    std::string suggestion = d->suggested;
    if (suggestion.empty()) {
        char* disposition = nullptr;
        GHashTable* params = nullptr;
        if (soup_message_headers_get_content_disposition(headers, &disposition, &params)) {
            if (const auto* file = static_cast<const char*>(
                    params ? g_hash_table_lookup(params, "filename") : nullptr)) {
                suggestion = file;
            }
            g_free(disposition);
            if (params) soup_header_free_param_list(params);
        }
    }
    if (suggestion.empty()) suggestion = name_from_address(soup_message_get_uri(d->message));
    // The length announced counts the coded bytes when a coding is undone on the way.
    const bool coded = soup_message_headers_get_one(headers, "Content-Encoding") != nullptr;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH && !coded) {
        d->total = soup_message_headers_get_content_length(headers);
    }
    note_ranges(d, headers, coded);
    if (OpError problem = open_part(d, safe_file_name(suggestion))) {
        fail(d, *problem);
        return;
    }
    read_next(d);
}

Download* find_download(const std::string& id) {
    for (const auto& d : all_downloads()) {
        if (std::to_string(d->id) == id) return d.get();
    }
    return nullptr;
}

OpError launch_uri(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::nullopt;
    return message_of(error, "无法打开");
}

std::string uri_of(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

// The file manager's own "show this item" over D-Bus; without one, the folder opens.
void show_in_folder(const std::string& path) {
    const std::string file_uri = uri_of(path);
    gchar* folder = g_path_get_dirname(path.c_str());
    auto* folder_uri = new std::string(uri_of(folder));
    g_free(folder);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        launch_uri(*folder_uri);
        delete folder_uri;
        return;
    }
    const gchar* items[] = {file_uri.c_str(), nullptr};
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* uri = static_cast<std::string*>(data);
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                g_variant_unref(reply);
            } else {
                g_clear_error(&error);
                launch_uri(*uri);
            }
            delete uri;
        },
        folder_uri);
    g_object_unref(bus);
}

}  // namespace

std::string download_folder() {
    const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const std::string home = g_get_home_dir();
    // Without a configured folder GLib may answer the home folder itself.
    if (xdg && *xdg && home != xdg) return xdg;
    return home + "/Downloads";
}

OpError start_download(const std::string& url, const std::string& name, std::string& id) {
    SoupMessage* message = download_message(url);
    if (!message) return std::string("无效的下载地址");
    auto d = std::make_unique<Download>();
    d->id = ++last_id;
    d->url = url;
    d->suggested = name;
    d->name =
        safe_file_name(name.empty() ? name_from_address(soup_message_get_uri(message)) : name);
    d->message = message;
    d->busy = true;
    soup_session_send_async(download_session(), message, G_PRIORITY_DEFAULT, d->cancellable,
                            on_sent, d.get());
    id = std::to_string(d->id);
    all_downloads().push_back(std::move(d));
    return std::nullopt;
}

OpError save_page_file(const std::string& name, const std::string& bytes, std::string& saved) {
    auto d = std::make_unique<Download>();
    d->id = ++last_id;
    d->url = "";
    if (OpError problem = open_part(d.get(), safe_file_name(name))) return problem;
    GError* error = nullptr;
    gsize written = 0;
    if (!g_output_stream_write_all(d->output, bytes.data(), bytes.size(), &written, nullptr,
                                   &error)) {
        const std::string why = "写入文件失败：" + message_of(error, "");
        fail(d.get(), why);
        return why;
    }
    d->received = static_cast<gint64>(written);
    d->total = d->received;
    complete(d.get());
    if (d->state != "done") return d->error;
    saved = d->name;
    all_downloads().push_back(std::move(d));
    trim_finished();
    return std::nullopt;
}

std::string downloads_json() {
    std::string out = "[";
    for (const auto& d : all_downloads()) {
        if (out.size() > 1) out += ',';
        out += "{\"id\":" + json_string(std::to_string(d->id)) + ",\"url\":" + json_string(d->url) +
               ",\"name\":" + json_string(d->name) + ",\"state\":" + json_string(d->state) +
               ",\"received\":" + std::to_string(d->received) +
               ",\"total\":" + std::to_string(d->total) + ",\"error\":" + json_string(d->error) +
               "}";
    }
    return out + "]";
}

OpError control_download(const std::string& id, const std::string& action) {
    Download* d = find_download(id);
    if (!d) return std::string("没有这个下载");
    if (action == "cancel") {
        if (finished(*d)) return std::nullopt;
        d->state = "cancelled";
        if (d->busy) {
            // Its callback cleans up.
            g_cancellable_cancel(d->cancellable);
            g_cancellable_cancel(d->read_cancellable);
        } else {
            clean_up(d);
        }
    } else if (action == "pause") {
        if (d->state == "active") {
            d->paused = true;
            d->state = "paused";
            let_go_if_paused(d);
            tell_shell(true);
        }
    } else if (action == "resume") {
        if (d->state == "paused") {
            d->paused = false;
            d->state = "active";
            tell_shell(true);
            if (!d->input && !d->busy && d->output) {
                ask_for_rest(d);
            } else {
                read_next(d);
            }
        }
    } else if (action == "open" || action == "show") {
        if (d->state != "done") return std::string("下载尚未完成");
        if (!g_file_test(d->final_path.c_str(), G_FILE_TEST_EXISTS))
            return std::string("文件已不存在");
        if (action == "open") return launch_uri(uri_of(d->final_path));
        show_in_folder(d->final_path);
    } else if (action == "forget") {
        if (!finished(*d) || d->busy) return std::string("下载尚未结束");
        auto& list = all_downloads();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == d) {
                list.erase(it);
                break;
            }
        }
    }
    return std::nullopt;
}

}  // namespace ovix::host
