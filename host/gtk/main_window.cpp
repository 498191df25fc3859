#include "gtk/main_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app_config.h"
#include "app_origin.h"
#include "command_dispatcher.h"
#include "dpi_report.h"
#include "drag_region.h"
#include "external_url.h"
#include "gtk/command_channel.h"
#include "gtk/gtk_desktop.h"
#include "gtk/resize_grips.h"
#include "gtk/shell_scripts.h"

namespace ovix::host {
namespace {

constexpr double kResizeBorder = 6;

// Reports the title bar and its links and buttons whenever the layout may have changed.
// It runs in the program's own world, the only one that holds the handler.
const char* const kDragRegionScript = R"js(
(function () {
  'use strict';
  if (window !== window.top || location.href.split('#')[0] !== @SHELL_PAGE@) return;
  var handler = window.webkit.messageHandlers.ovixDragRegion;
  function rect(e) { var r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }
  function report() {
    var bar = document.getElementById('titlebar');
    if (!bar) return;
    var holes = Array.prototype.map.call(
      bar.querySelectorAll('#tb-back, #tb-win, .no-drag, a, button, input'), rect);
    handler.postMessage({ bar: rect(bar), holes: holes });
  }
  document.addEventListener('DOMContentLoaded', function () {
    report();
    if (window.ResizeObserver) new ResizeObserver(report).observe(document.documentElement);
  });
  window.addEventListener('load', report);
  window.addEventListener('resize', report);
})();
)js";

// The web view composites without GL (see trim_settings), so backdrop blur is not drawn and a
// translucent panel would show the page through it. The mark lets the shell's style sheet make
// its panels opaque.
const char* const kNoBackdropScript = R"js(
(function () {
  'use strict';
  if (window !== window.top || location.href.split('#')[0] !== @SHELL_PAGE@) return;
  function mark() { document.documentElement.classList.add('no-backdrop'); }
  if (document.documentElement) mark();
  else document.addEventListener('DOMContentLoaded', mark);
})();
)js";

struct WindowState {
    GtkWindow* window;
    WebKitWebView* view;
    DragRegion drag;
    std::function<void()> on_destroyed;
};

bool read_rect(JSCValue* array, Rect& out) {
    if (!jsc_value_is_array(array)) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        JSCValue* n = jsc_value_object_get_property_at_index(array, static_cast<guint>(i));
        v[i] = jsc_value_is_number(n) ? jsc_value_to_double(n) : 0;
        g_object_unref(n);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void on_drag_region(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    const char* uri = webkit_web_view_get_uri(state->view);
    if (!uri || !is_shell_page(uri)) return;
    DragRegion region;
    JSCValue* bar = jsc_value_object_get_property(message, "bar");
    JSCValue* holes = jsc_value_object_get_property(message, "holes");
    if (read_rect(bar, region.bar) && jsc_value_is_array(holes)) {
        JSCValue* length = jsc_value_object_get_property(holes, "length");
        const int count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count; ++i) {
            JSCValue* item = jsc_value_object_get_property_at_index(holes, static_cast<guint>(i));
            Rect r;
            if (read_rect(item, r)) region.holes.push_back(r);
            g_object_unref(item);
        }
        state->drag = std::move(region);
    }
    g_object_unref(bar);
    g_object_unref(holes);
}

// Presses on the window's edges resize it (the edge strips above the view normally take them
// first); presses on the title bar move it, and a double press there toggles maximise.
// Everything else goes to the page.
gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    GtkWindow* window = state->window;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (event->type == GDK_BUTTON_PRESS && !gtk_window_is_maximized(window)) {
        if (auto edge = resize_edge_at(event->x, event->y, width, height, kResizeBorder)) {
            gtk_window_begin_resize_drag(
                window, to_gdk_edge(*edge), static_cast<gint>(event->button),
                static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
            return TRUE;
        }
    }
    const double zoom = webkit_web_view_get_zoom_level(state->view);
    if (!state->drag.contains(event->x / zoom, event->y / zoom)) return FALSE;
    if (event->type == GDK_2BUTTON_PRESS) {
        if (gtk_window_is_maximized(window)) {
            gtk_window_unmaximize(window);
        } else {
            gtk_window_maximize(window);
        }
    } else if (event->type == GDK_BUTTON_PRESS && !gtk_window_is_maximized(window)) {
        // A maximised window stays put, so its title bar's double click is always seen.
        gtk_window_begin_move_drag(window, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root),
                                   static_cast<gint>(event->y_root), event->time);
    }
    return TRUE;
}

// The window's title is the shell's: the page title and the program's name, or the name alone.
void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
    const char* uri = webkit_web_view_get_uri(view);
    const char* title = webkit_web_view_get_title(view);
    const bool own = uri && is_shell_page(uri) && title && *title;
    gtk_window_set_title(static_cast<GtkWindow*>(data),
                         own ? title : std::string(kWindowTitle).c_str());
}

// The main frame shows the shell's page and nothing else; no frame inside it ever shows a page
// of the program's origin (the navigation step cannot tell frames apart, the response step
// can). Links meant for a new window go to the system.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const char* uri =
            webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response) &&
            (!uri || is_app_origin(uri))) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        GtkDesktop desktop;
        if (const auto handed_over = uri ? url_for_system(uri) : std::nullopt) {
            desktop.open_url(*handed_over);
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!uri || !is_shell_page(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

// The web view's own menu is for browsing the page it shows: "Reload" there would start the
// shell afresh and lose every tab. Only a text field keeps its editing actions; everywhere else
// the shell shows its own menu, or none.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(l->data);
        switch (webkit_context_menu_item_get_stock_action(item)) {
            case WEBKIT_CONTEXT_MENU_ACTION_CUT:
            case WEBKIT_CONTEXT_MENU_ACTION_COPY:
            case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
            case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
            case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
            case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
                if (!webkit_context_menu_item_is_separator(item)) break;
                [[fallthrough]];
            default:
                webkit_context_menu_remove(menu, item);
        }
    }
    g_list_free(items);
    return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: no menu at all
}

void apply_window_background(GtkWindow* window) {
    GtkCssProvider* css = gtk_css_provider_new();
    const std::string rule = "window { background-color: " + std::string(kBackgroundColor) + "; }";
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                   GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

// The web view runs only the shell, which paints pages into canvases and plays nothing: what it
// never uses is switched off, so that the web process does not set it up. That includes the GL
// compositor: a few canvas tiles are composited in software at no visible cost, and without it
// the web process needs about 100 MB less (measured with bench/desktop_bench.sh).
void trim_settings(WebKitSettings* settings) {
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_media_capabilities(settings, FALSE);
    webkit_settings_set_enable_encrypted_media(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

// 1280 x 820, but never larger than the monitor's work area.
void size_window(GtkWindow* window) {
    int width = kInitialWidth, height = kInitialHeight;
    GdkDisplay* display = gdk_display_get_default();
    if (GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
        monitor || (display && (monitor = gdk_display_get_monitor(display, 0)))) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        width = std::min(width, area.width);
        height = std::min(height, area.height);
    }
    gtk_window_set_default_size(window, width, height);
    GdkGeometry hints{};
    hints.min_width = kMinimumWidth;
    hints.min_height = kMinimumHeight;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
}

}  // namespace

MainWindowParts open_main_window(WebKitWebContext* context, std::function<void()> on_destroyed) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_set_name(GTK_WIDGET(window), std::string(kMainWindowLabel).c_str());
    gtk_window_set_title(window, std::string(kWindowTitle).c_str());
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    size_window(window);
    apply_window_background(window);

    WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    GdkRGBA background;
    gdk_rgba_parse(&background, std::string(kBackgroundColor).c_str());
    webkit_web_view_set_background_color(view, &background);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    trim_settings(settings);

    auto* state = new WindowState{window, view, {}, std::move(on_destroyed)};
    install_command_channel(view);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string drag_handler(kDragRegionHandler);
    const std::string world(kScriptWorld);
    g_signal_connect(content, ("script-message-received::" + drag_handler).c_str(),
                     G_CALLBACK(on_drag_region), state);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content, drag_handler.c_str(), world.c_str());
    add_shell_script(content, kDragRegionScript, /*own_world=*/true);
    add_shell_script(content, kNoBackdropScript, /*own_world=*/true);

    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), state);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), window);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* s = static_cast<WindowState*>(data);
                         if (s->on_destroyed) s->on_destroyed();
                         delete s;
                     }),
                     state);

    // The edge strips lie above the view, so the view's own pointer shapes stay inside.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
    add_resize_grips(GTK_OVERLAY(overlay), window, static_cast<int>(kResizeBorder));
    gtk_container_add(GTK_CONTAINER(window), overlay);
    webkit_web_view_load_uri(view, std::string(kStartUrl).c_str());
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_present(window);
    return {window, view};
}

void run_startup_hook() {
    GtkWindow* window = find_main_gtk_window();
    if (!window) return;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child && GTK_IS_OVERLAY(child)) child = gtk_bin_get_child(GTK_BIN(child));
    if (!child || !WEBKIT_IS_WEB_VIEW(child)) return;
    double scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    if (!(scale > 0)) scale = 1.0;
    if (std::optional<double> zoom = zoom_for_scale(scale)) {
        webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(child), *zoom);
    }
    const std::string line = dpi_line(scale);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace ovix::host
