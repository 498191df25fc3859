/*
 * Builds GTK file choosers for opening and saving, and blocks until the user answers. Each public
 * function sets up a fresh dialog, with its filters or suggested name and start folder, then hands
 * it to run_chooser, which turns the answer into a path and destroys the dialog. No state is kept
 * between calls.
 */
#include "gtk/file_dialogs.h"

#include <filesystem>

namespace ovix::host {
namespace {

// Takes over the dialog and destroys it whatever the answer, so callers must not use it
// afterwards. Any response but ACCEPT leaves the result empty.
std::string run_chooser(GtkWidget* dialog) {
    std::string chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            chosen = path;
            g_free(path);
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

// The chooser takes ownership of the filter, so nothing is released here.
void add_filter(GtkFileChooser* chooser, const char* title,
                std::initializer_list<const char*> patterns) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, title);
    for (const char* p : patterns) gtk_file_filter_add_pattern(filter, p);
    gtk_file_chooser_add_filter(chooser, filter);
}

}  // namespace

std::string ask_file_to_open(GtkWindow* parent, const std::string& suggested) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new("打开文件", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "取消",
                                    GTK_RESPONSE_CANCEL, "打开", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filter(chooser, "网页和文本文件",
               {"*.html", "*.htm", "*.xhtml", "*.HTML", "*.HTM", "*.txt", "*.TXT", "*.text", "*.md",
                "*.log"});
    add_filter(chooser, "所有文件", {"*"});
    std::error_code error;
    const std::filesystem::path at(suggested);
    // Falls back step by step: for a missing "/a/b/gone.html" the first two tests fail and the
    // dialog opens in "/a/b" if that exists. The error_code overloads keep a failed lookup from
    // throwing.
    if (!suggested.empty() && std::filesystem::is_regular_file(at, error)) {
        gtk_file_chooser_set_filename(chooser, suggested.c_str());
    } else if (!suggested.empty() && std::filesystem::is_directory(at, error)) {
        gtk_file_chooser_set_current_folder(chooser, suggested.c_str());
    } else if (!suggested.empty() && std::filesystem::is_directory(at.parent_path(), error)) {
        gtk_file_chooser_set_current_folder(chooser, at.parent_path().c_str());
    }
    return run_chooser(dialog);
}

std::string ask_file_to_save(GtkWindow* parent, const std::string& name) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new("导出书签", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "取消",
                                    GTK_RESPONSE_CANCEL, "保存", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // GLib returns null when no download folder is configured; the home folder then serves.
    gtk_file_chooser_set_current_folder(chooser, downloads ? downloads : g_get_home_dir());
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    return run_chooser(dialog);
}

}  // namespace ovix::host
