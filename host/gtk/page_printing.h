// Printing the shell's web view through WebKit's print operation. The shell has built its print
// container first; its print style sheet hides everything else, so only the page's pages reach
// the paper. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "desktop.h"

namespace ovix::host {

// The shell's web view in the main window, or null.
WebKitWebView* main_web_view();

// Shows GTK's print dialog over `parent` ("打印到文件" makes a PDF) and prints what the user
// chose; returns once the dialog has closed, the printing going on in the background.
OpError print_with_dialog(WebKitWebView* view, GtkWindow* parent);

// Prints to a PDF file at `path` without a dialog; `done` runs once the file is written, with
// the error when it could not be.
void print_to_pdf(WebKitWebView* view, const std::string& path, std::function<void(OpError)> done);

}  // namespace ovix::host
