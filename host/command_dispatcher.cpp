#include "command_dispatcher.h"

#include <ctime>

#include "channel_text.h"
#include "download_names.h"
#include "external_url.h"
#include "image_size_lines.h"
#include "local_files.h"
#include "packed_text.h"
#include "proxy_request.h"
#include "render_page.h"
#include "render_results.h"
#include "result_writer.h"
#include "stored_lists.h"

namespace ovix::host {
namespace {

// Reads one member, or says why it cannot.
class ArgReader {
  public:
    ArgReader(std::string_view command, const ArgObject& args) : command_(command), args_(args) {}

    const std::string* string(std::string_view key) {
        const ArgValue* v = find(key, ArgValue::Kind::String, "a string");
        return v ? &v->text : nullptr;
    }
    const double* number(std::string_view key) {
        const ArgValue* v = find(key, ArgValue::Kind::Number, "a number");
        return v ? &v->number : nullptr;
    }
    // False when `key` is present but not a number.
    bool optional_number(std::string_view key) {
        return args_.find(key) == args_.end() || number(key) != nullptr;
    }
    // False when `key` is present but not a string; `value` is left alone when it is absent.
    bool optional_string(std::string_view key, std::string& value) {
        if (args_.find(key) == args_.end()) return true;
        const std::string* text = string(key);
        if (text) value = *text;
        return text != nullptr;
    }
    // False when `key` is present but not a boolean; `value` is left alone when it is absent.
    bool optional_bool(std::string_view key, bool& value) {
        if (args_.find(key) == args_.end()) return true;
        const ArgValue* v = find(key, ArgValue::Kind::Bool, "a boolean");
        if (v) value = v->boolean;
        return v != nullptr;
    }
    // False when `key` is present but neither "exact" nor "reading"; `mode` is left alone
    // when it is absent.
    bool optional_mode(std::string_view key, RenderMode& mode) {
        if (args_.find(key) == args_.end()) return true;
        const std::string* text = string(key);
        if (!text) return false;
        if (*text == "reading") {
            mode = RenderMode::Reading;
        } else if (*text == "exact") {
            mode = RenderMode::Exact;
        } else {
            fail(key, "expected \"exact\" or \"reading\"");
            return false;
        }
        return true;
    }
    CommandReply rejection() const { return CommandReply::failure(error_); }

  private:
    const ArgValue* find(std::string_view key, ArgValue::Kind kind, std::string_view expected) {
        auto it = args_.find(key);
        if (it == args_.end()) {
            fail(key, "missing");
            return nullptr;
        }
        if (it->second.kind != kind) {
            fail(key, "expected " + std::string(expected));
            return nullptr;
        }
        return &it->second;
    }
    void fail(std::string_view key, const std::string& why) {
        error_ = "invalid argument `" + std::string(key) + "` for command " +
                 std::string(command_) + ": " + why;
    }

    std::string_view command_;
    const ArgObject& args_;
    std::string error_;
};

std::optional<std::string> base64_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            ++padding;
            continue;
        }
        if (v < 0 || padding > 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    if (padding > 2 || (text.size() % 4) != 0) return std::nullopt;
    return out;
}

CommandReply done(const OpError& error) {
    return error ? CommandReply::failure(*error) : CommandReply::null();
}

// A render's cancel flag (see render_cancel.h); the other commands never read it.
using Cancel = std::atomic<bool>;
using Handler = CommandReply (*)(ArgReader&, Desktop&, const Cancel*);

CommandReply page_render(ArgReader& args, Desktop&, const Cancel* cancel) {
    const std::string* html = args.string("html");
    if (!html) return args.rejection();
    const double* width = args.number("w");
    if (!width) return args.rejection();
    // Which tab and request the render is for; the render lane has used them already.
    if (!args.optional_number("tab") || !args.optional_number("seq")) return args.rejection();
    // With `fetch`, the document stays here, packed, and the reply is the address to fetch it
    // from.
    bool fetch = false;
    if (!args.optional_bool("fetch", fetch)) return args.rejection();
    // Without `mode`, the exact rules; "reading" sets text as browsers do.
    RenderMode mode = RenderMode::Exact;
    if (!args.optional_mode("mode", mode)) return args.rejection();
    // With `wholePixels`, reading mode rounds each advance as a canvas that puts glyphs on whole
    // pixels measures it.
    bool whole_pixels = false;
    if (!args.optional_bool("wholePixels", whole_pixels)) return args.rejection();
    const AdvanceGrid grid = whole_pixels ? AdvanceGrid::WholePixels : AdvanceGrid::Fractional;
    // With `images`, reading mode sizes the page's images by the natural sizes the shell has
    // loaded: lines "WIDTH HEIGHT SRC".
    std::string image_lines;
    if (!args.optional_string("images", image_lines)) return args.rejection();
    const ImageSizesRead images = read_image_size_lines(image_lines);
    if (!images.error.empty())
        return CommandReply::failure("invalid argument `images` for command ovixSR_page_render: " +
                                     images.error);
    std::string document =
        render_page(*html, static_cast<float>(*width),
                    {.cancel = cancel, .mode = mode, .grid = grid, .images = &images.sizes})
            .document;
    if (!fetch) return CommandReply::value(std::move(document));
    return CommandReply::value(
        render_result_address(program_render_results().keep(pack_text(document))));
}

CommandReply page_render_cancel(ArgReader& args, Desktop& desktop, const Cancel*) {
    const double* tab = args.number("tab");
    if (!tab) return args.rejection();
    desktop.cancel_renders(*tab);
    return CommandReply::null();
}

// No shell code calls this command: it is part of the host's contract, giving a caller a failure
// document in the engine's form, so it stays.
CommandReply page_render_error(ArgReader& args, Desktop&, const Cancel*) {
    const std::string* msg = args.string("msg");
    if (!msg) return args.rejection();
    return CommandReply::value(error_document(*msg));
}

CommandReply window_minimize(ArgReader&, Desktop& desktop, const Cancel*) {
    MainWindow* window = desktop.main_window();
    if (!window) return CommandReply::failure(std::string(kNoMainWindow));
    return done(window->minimize());
}

CommandReply window_toggle_maximize(ArgReader&, Desktop& desktop, const Cancel*) {
    MainWindow* window = desktop.main_window();
    if (!window) return CommandReply::failure(std::string(kNoMainWindow));
    bool maximized = false;
    if (OpError error = window->is_maximized(maximized)) return CommandReply::failure(*error);
    return done(maximized ? window->unmaximize() : window->maximize());
}

CommandReply window_is_maximized(ArgReader&, Desktop& desktop, const Cancel*) {
    MainWindow* window = desktop.main_window();
    if (!window) return CommandReply::failure(std::string(kNoMainWindow));
    bool maximized = false;
    if (OpError error = window->is_maximized(maximized)) return CommandReply::failure(*error);
    return CommandReply::value(maximized ? "true" : "false");
}

CommandReply window_close(ArgReader&, Desktop& desktop, const Cancel*) {
    MainWindow* window = desktop.main_window();
    if (!window) return CommandReply::failure(std::string(kNoMainWindow));
    return done(window->close());
}

CommandReply open_external(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* url = args.string("url");
    if (!url) return args.rejection();
    const std::optional<std::string> handed_over = url_for_system(*url);
    if (!handed_over) {
        // Cut, in case the page sent something huge; the reply's UTF-8 is mended afterwards.
        const std::string shown = url->size() > 200 ? url->substr(0, 200) + "…" : *url;
        return CommandReply::failure("refused to open \"" + shown +
                                     "\": only http:, https: and mailto: addresses are opened");
    }
    return done(desktop.open_url(*handed_over));
}

CommandReply app_version(ArgReader&, Desktop&, const Cancel*) {
    return CommandReply::value(std::string(kAppVersion));
}

// The token the page proxy asks of the shell's fetches; the channel reaches only the shell.
CommandReply proxy_token(ArgReader&, Desktop&, const Cancel*) {
    return CommandReply::value(proxy_session_token());
}

// For "清除浏览数据": the sites' cookies the proxy kept for the run.
CommandReply proxy_clear_cookies(ArgReader&, Desktop& desktop, const Cancel*) {
    desktop.clear_proxy_cookies();
    return CommandReply::null();
}

// The file of the `key` argument, or a rejection.
CommandReply stored_file(ArgReader& args, Desktop& desktop, std::string& name) {
    const std::string* key = args.string("key");
    if (!key) return args.rejection();
    const std::optional<std::string> file = stored_file_name(*key);
    if (!file) return CommandReply::failure("not a stored key: " + *key);
    if (desktop.data_folder().empty()) return CommandReply::failure("没有数据文件夹");
    name = *file;
    return CommandReply::null();
}

CommandReply store_read(ArgReader& args, Desktop& desktop, const Cancel*) {
    std::string name;
    if (CommandReply r = stored_file(args, desktop, name); r.kind == CommandReply::Kind::Failure)
        return r;
    return CommandReply::value(
        stored_read_json(read_stored(desktop.data_folder(), name, std::time(nullptr))));
}

CommandReply store_set_aside(ArgReader& args, Desktop& desktop, const Cancel*) {
    std::string name;
    if (CommandReply r = stored_file(args, desktop, name); r.kind == CommandReply::Kind::Failure)
        return r;
    const AsideResult result = set_stored_aside(desktop.data_folder(), name, std::time(nullptr));
    if (!result.error.empty()) return CommandReply::failure(result.error);
    return CommandReply::value(result.aside);
}

CommandReply store_write(ArgReader& args, Desktop& desktop, const Cancel*) {
    std::string name;
    if (CommandReply r = stored_file(args, desktop, name); r.kind == CommandReply::Kind::Failure)
        return r;
    const std::string* text = args.string("text");
    if (!text) return args.rejection();
    return done(write_stored(desktop.data_folder(), name, *text));
}

// A local page: the file the user picks in the program's open dialog, which starts at `path`
// when given. Only the picked file is read; null when the user cancels.
CommandReply file_open(ArgReader& args, Desktop& desktop, const Cancel*) {
    std::string suggested;
    if (!args.optional_string("path", suggested)) return args.rejection();
    std::string chosen;
    if (OpError error = desktop.choose_file_to_open(suggested, chosen))
        return CommandReply::failure(*error);
    if (chosen.empty()) return CommandReply::null();
    const LocalFileRead file = read_local_file(chosen);
    if (!file.error.empty()) return CommandReply::failure(file.error);
    return CommandReply::value(local_file_reply(chosen, file.bytes));
}

// The favorites as a bookmarks file, written where the user chose in the program's save
// dialog (offering `name`); the path written, or null when the user cancels.
CommandReply bookmarks_export(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* text = args.string("text");
    if (!text) return args.rejection();
    std::string name;
    if (!args.optional_string("name", name)) return args.rejection();
    std::string chosen;
    // The offered name follows the rule of downloaded files.
    const std::string offered = name.empty() ? std::string("bookmarks.html") : safe_file_name(name);
    if (OpError error = desktop.choose_file_to_save(offered, chosen))
        return CommandReply::failure(*error);
    if (chosen.empty()) return CommandReply::null();
    if (OpError error = write_local_file(chosen, *text)) return CommandReply::failure(*error);
    return CommandReply::value(chosen);
}

// The page asks; the program checks the address itself before anything is fetched.
CommandReply download_start(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* url = args.string("url");
    if (!url) return args.rejection();
    std::string name;
    if (!args.optional_string("name", name)) return args.rejection();
    if (!download_address_ok(*url)) return CommandReply::failure("只能下载 http 或 https 地址");
    std::string id;
    if (OpError error = desktop.download_start(*url, name, id))
        return CommandReply::failure(*error);
    return CommandReply::value(id);
}

CommandReply download_list(ArgReader&, Desktop& desktop, const Cancel*) {
    return CommandReply::value(desktop.download_list());
}

CommandReply download_control(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* id = args.string("id");
    if (!id) return args.rejection();
    const std::string* action = args.string("action");
    if (!action) return args.rejection();
    bool known = false;
    for (const char* a : kDownloadActions) known = known || *action == a;
    if (!known) return CommandReply::failure("unknown download action: " + *action);
    return done(desktop.download_control(*id, *action));
}

// The page's bytes come as base64, since the channel carries text.
CommandReply save_file(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* name = args.string("name");
    if (!name) return args.rejection();
    const std::string* data = args.string("data");
    if (!data) return args.rejection();
    std::optional<std::string> bytes = base64_decoded(*data);
    if (!bytes)
        return CommandReply::failure(
            "invalid argument `data` for command ovixSR_save_file: not base64");
    std::string saved;
    if (OpError error = desktop.save_file(*name, *bytes, saved))
        return CommandReply::failure(*error);
    return CommandReply::value(saved);
}

CommandReply print_page(ArgReader&, Desktop& desktop, const Cancel*) {
    return done(desktop.print_page());
}

CommandReply primary_set(ArgReader& args, Desktop& desktop, const Cancel*) {
    const std::string* text = args.string("text");
    if (!text) return args.rejection();
    return done(desktop.set_primary_selection(*text));
}

struct Command {
    std::string_view name;
    Handler run;
};

constexpr Command kCommands[] = {
    {"ovixSR_page_render", page_render},
    {"ovixSR_page_render_error", page_render_error},
    {"ovixSR_page_render_cancel", page_render_cancel},
    {"ovixSR_window_minimize", window_minimize},
    {"ovixSR_window_toggle_maximize", window_toggle_maximize},
    {"ovixSR_window_is_maximized", window_is_maximized},
    {"ovixSR_window_close", window_close},
    {"ovixSR_open_external", open_external},
    {"ovixSR_app_version", app_version},
    {"ovixSR_proxy_token", proxy_token},
    {"ovixSR_proxy_clear_cookies", proxy_clear_cookies},
    {"ovixSR_store_read", store_read},
    {"ovixSR_store_set_aside", store_set_aside},
    {"ovixSR_store_write", store_write},
    {"ovixSR_file_open", file_open},
    {"ovixSR_bookmarks_export", bookmarks_export},
    {"ovixSR_download_start", download_start},
    {"ovixSR_download_list", download_list},
    {"ovixSR_download_control", download_control},
    {"ovixSR_save_file", save_file},
    {"ovixSR_print", print_page},
    {"ovixSR_primary_set", primary_set},
};

}  // namespace

std::optional<CommandReply> dispatch_command(std::string_view name, const ArgObject& args,
                                             Desktop& desktop, const std::atomic<bool>* cancel) {
    for (const Command& command : kCommands) {
        if (command.name == name) {
            ArgReader reader(command.name, args);
            CommandReply reply = command.run(reader, desktop, cancel);
            if (reply.kind == CommandReply::Kind::Value) {
                reply.text = fit_for_channel(std::move(reply.text));
            } else if (reply.kind == CommandReply::Kind::Failure) {
                reply.text = to_valid_utf8(std::move(reply.text));
            }
            return reply;
        }
    }
    return std::nullopt;
}

CommandLane command_lane(std::string_view name) {
    return name == "ovixSR_page_render" ? CommandLane::Render : CommandLane::Quick;
}

}  // namespace ovix::host
