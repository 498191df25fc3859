/*
 * Finds the main window's web view and prints it, through GTK's dialog or straight to a PDF file.
 * Both ways start from the same A4 operation and keep one reference to it until "finished",
 * because printing goes on after the functions return. The PDF way also carries an error from
 * "failed" to "finished", so one callback reports either outcome.
 */
#include "gtk/page_printing.h"

#include "gtk/gtk_desktop.h"

namespace ovix::host {
namespace {

// A4 portrait with 15 mm margins: the 680 px wide printable area the shell lays pages out for.
GtkPageSetup* paper_setup() {
    // A4 is 210 mm wide, so two 15 mm margins leave 180 mm: 180 / 25.4 * 96 is about 680 px. The
    // caller owns the returned setup.
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 15, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, 15, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, 15, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, 15, GTK_UNIT_MM);
    return setup;
}

WebKitPrintOperation* new_operation(WebKitWebView* view) {
    WebKitPrintOperation* op = webkit_print_operation_new(view);
    GtkPageSetup* setup = paper_setup();
    webkit_print_operation_set_page_setup(op, setup);
    g_object_unref(setup);
    return op;
}

// The operation is kept until it has finished.
void release_when_finished(WebKitPrintOperation* op) {
    g_signal_connect(op, "finished",
                     G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }),
                     nullptr);
}

}  // namespace

WebKitWebView* main_web_view() {
    GtkWindow* window = find_main_gtk_window();
    if (!window) return nullptr;
    // The view may sit directly in the window or inside one overlay; any other child gives null.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child && GTK_IS_OVERLAY(child)) child = gtk_bin_get_child(GTK_BIN(child));
    return child && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

OpError print_with_dialog(WebKitWebView* view, GtkWindow* parent) {
    WebKitPrintOperation* op = new_operation(view);
    const WebKitPrintOperationResponse response = webkit_print_operation_run_dialog(op, parent);
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        release_when_finished(op);
    } else {
        // After a cancel nothing is printing, so the reference is dropped at once; cancelling is
        // not an error.
        g_object_unref(op);
    }
    return std::nullopt;
}

void print_to_pdf(WebKitWebView* view, const std::string& path, std::function<void(OpError)> done) {
    WebKitPrintOperation* op = new_operation(view);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
    g_free(uri);
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);

    // Shared by both handlers and on the heap, since it outlives this call. WebKit emits
    // "finished" after "failed" too, so only the "finished" handler frees it.
    struct Outcome {
        std::function<void(OpError)> done;
        OpError error;
    };
    auto* outcome = new Outcome{std::move(done), std::nullopt};
    g_signal_connect(op, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer d) {
                         static_cast<Outcome*>(d)->error =
                             std::string("打印失败：") + (e ? e->message : "未知错误");
                     }),
                     outcome);
    g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer d) {
                         auto* out = static_cast<Outcome*>(d);
                         out->done(out->error);
                         delete out;
                         g_object_unref(o);
                     }),
                     outcome);
    webkit_print_operation_print(op);
}

}  // namespace ovix::host
