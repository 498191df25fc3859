/*
 * Carries desktop commands to the GTK main thread and brings their results back. Most methods wrap
 * their work in on_main_thread, which blocks a worker until the main loop has run it, or runs it
 * directly when the caller already owns the main context. Because the caller waits, the lambdas
 * can capture arguments and output parameters by reference. The main window is looked up by name
 * inside each operation rather than stored.
 */
#include "gtk/gtk_desktop.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app_config.h"
#include "command_dispatcher.h"
#include "gtk/command_channel.h"
#include "gtk/downloads.h"
#include "gtk/file_dialogs.h"
#include "gtk/main_thread.h"
#include "gtk/page_printing.h"
#include "gtk/page_proxy.h"

namespace ovix::host {
namespace {

// The window manager applies (un)maximise later; wait for it so that a toggle read right
// after sees the new state.
void wait_for_maximized(bool wanted) {
    // At most 100 polls with 10 ms pauses, so roughly a second; after that it gives up without
    // telling the caller. A missing window reads as not maximized, which ends a wait for false at
    // once.
    for (int i = 0; i < 100; ++i) {
        const bool now = on_main_thread<bool>([] {
            GtkWindow* w = find_main_gtk_window();
            return w && gtk_window_is_maximized(w);
        });
        // On the main thread one look must do: sleeping here would stall the very loop that has to
        // process the window manager's answer.
        if (now == wanted || g_main_context_is_owner(g_main_context_default())) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Each operation finds the window again on the main thread, so a closed window is never used.
class GtkMainWindow final : public MainWindow {
  public:
    OpError minimize() override {
        return with_window([](GtkWindow* w) { gtk_window_iconify(w); });
    }
    OpError is_maximized(bool& maximized) override {
        return with_window([&maximized](GtkWindow* w) { maximized = gtk_window_is_maximized(w); });
    }
    OpError maximize() override {
        OpError error = with_window([](GtkWindow* w) { gtk_window_maximize(w); });
        // An empty error means the request was made; without a window there is no change to wait
        // for.
        if (!error) wait_for_maximized(true);
        return error;
    }
    OpError unmaximize() override {
        OpError error = with_window([](GtkWindow* w) { gtk_window_unmaximize(w); });
        if (!error) wait_for_maximized(false);
        return error;
    }
    OpError close() override {
        return with_window([](GtkWindow* w) { gtk_window_close(w); });
    }

  private:
    // Lookup and operation share one main-thread call, so the window cannot go away between them.
    // When there is none, op never runs and any output it would set stays untouched.
    static OpError with_window(std::function<void(GtkWindow*)> op) {
        return on_main_thread<OpError>([&op]() -> OpError {
            GtkWindow* w = find_main_gtk_window();
            if (!w) return std::string("the main window is gone");
            op(w);
            return std::nullopt;
        });
    }
};

}  // namespace

GtkWindow* find_main_gtk_window() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (std::string_view(gtk_widget_get_name(w)) == kMainWindowLabel) found = GTK_WINDOW(w);
    }
    // Only the list is freed; the windows in it are borrowed, and so is the returned pointer.
    g_list_free(windows);
    return found;
}

MainWindow* GtkDesktop::main_window() {
    static GtkMainWindow window;  // stateless: every call looks the window up afresh
    // Presence holds only for this moment. If the window closes later, the object's own methods
    // report the error.
    const bool present = on_main_thread<bool>([] { return find_main_gtk_window() != nullptr; });
    return present ? &window : nullptr;
}

OpError GtkDesktop::open_url(const std::string& url) {
    return on_main_thread<OpError>([&url]() -> OpError {
        GError* error = nullptr;
        // One argument to the default handler; no command interpreter sees the text.
        if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return std::nullopt;
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string text = error ? error->message : "cannot open the address";
        if (error) g_error_free(error);
        return text;
    });
}

void GtkDesktop::cancel_renders(double tab) {
    cancel_queued_renders(tab);
}

namespace {

// Set once at start-up, before any command runs.
std::string& program_data_folder() {
    // No lock guards this string, so it must be set before another thread can read it.
    static std::string folder;
    return folder;
}

}  // namespace

void set_data_folder(const std::string& folder) {
    program_data_folder() = folder;
}

std::string GtkDesktop::data_folder() {
    return program_data_folder();
}

// The dialogs run on the main thread, over the main window; the command waits for the user.
OpError GtkDesktop::choose_file_to_open(const std::string& suggested, std::string& chosen) {
    // The dialog runs a nested main loop, so the interface keeps working while the worker waits.
    // Cancelling is not an error: the result is nullopt with chosen empty, and callers must test
    // for that.
    return on_main_thread<OpError>([&]() -> OpError {
        GtkWindow* window = find_main_gtk_window();
        if (!window) return std::string(kNoMainWindow);
        chosen = ask_file_to_open(window, suggested);
        return std::nullopt;
    });
}

void GtkDesktop::clear_proxy_cookies() {
    // The bool is a dummy, since on_main_thread passes the result of op to set_value and so cannot
    // take a void one.
    on_main_thread<bool>([] {
        clear_page_proxy_cookies();
        return true;
    });
}

OpError GtkDesktop::print_page() {
    return on_main_thread<OpError>([]() -> OpError {
        GtkWindow* window = find_main_gtk_window();
        WebKitWebView* view = main_web_view();
        if (!window || !view) return std::string(kNoMainWindow);
        return print_with_dialog(view, window);
    });
}

OpError GtkDesktop::set_primary_selection(const std::string& text) {
    return on_main_thread<OpError>([&text]() -> OpError {
        GtkClipboard* primary = gtk_clipboard_get(GDK_SELECTION_PRIMARY);
        // GTK keeps its own copy of the text. PRIMARY is the selection a middle click pastes,
        // separate from the ordinary copy and paste clipboard.
        gtk_clipboard_set_text(primary, text.data(), static_cast<gint>(text.size()));
        return std::nullopt;
    });
}

OpError GtkDesktop::choose_file_to_save(const std::string& name, std::string& chosen) {
    // Only picks a path and writes nothing; as with opening, a cancel returns success with chosen
    // empty.
    return on_main_thread<OpError>([&]() -> OpError {
        GtkWindow* window = find_main_gtk_window();
        if (!window) return std::string(kNoMainWindow);
        chosen = ask_file_to_save(window, name);
        return std::nullopt;
    });
}

}  // namespace ovix::host

namespace ovix::host {

OpError GtkDesktop::download_start(const std::string& url, const std::string& name,
                                   std::string& id) {
    // The id is filled in on the main thread while the caller's frame is still waiting.
    return on_main_thread<OpError>([&]() { return start_download(url, name, id); });
}

OpError GtkDesktop::save_file(const std::string& name, const std::string& bytes,
                              std::string& saved) {
    return on_main_thread<OpError>([&]() { return save_page_file(name, bytes, saved); });
}

std::string GtkDesktop::download_list() {
    // The list is built on the main thread, so the worker receives a finished string and never
    // reads download state itself.
    return on_main_thread<std::string>([] { return downloads_json(); });
}

OpError GtkDesktop::download_control(const std::string& id, const std::string& action) {
    return on_main_thread<OpError>([&]() { return control_download(id, action); });
}

}  // namespace ovix::host
